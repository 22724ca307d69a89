// The framework window that KvMfcLib100's dialogs and window functions take. The framework's
// windows are wxWidgets windows on this platform, so a CWnd* is a wxWindow* (null: no window).
#pragma once

class wxWindow;
using CWnd = wxWindow;
