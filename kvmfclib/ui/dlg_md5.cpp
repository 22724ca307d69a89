// CDlgMd5 and EncryptMd5_ShowDlg: the MD5 tool window over wxWidgets.
#include <kvmfclib/md5.h>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/iconbndl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <kvplat/codepage.h>
#include <kvplat/ui_host.h>

#include <memory>

#include "encrypt/md5_file_reader.h"
#include "gtk_text.h"
#include "md5_dialog_ids.h"

namespace KvLib::Encrypt::Md5 {

namespace {

using kvmfclib::ui_internal::FromGtkText;
using kvmfclib::ui_internal::ToGtkText;

// Used as both the window's title and the progress window's title, so GetTitle() in the message
// boxes shows it too.
const wchar_t kCaption[] = L"MD5 校验工具";
// Files from this size on show their progress; the digest runs a slice at a time in between.
constexpr uint64_t kProgressFrom = 64ull << 20;
// A 64 MiB file, the smallest that shows progress, takes at least eight Step calls, and the
// progress window is updated after each one.
constexpr uint64_t kSlice = 8ull << 20;

// Both directions go through the code-page layer's file-name conversion, so text that isn't valid
// UTF-8 shows with replacement characters.
wxString ToWx(const CString& ansi) { return wxString::FromUTF8(ToGtkText(ansi.str())); }
CString FromWx(const wxString& text) { return CString(FromGtkText(text.utf8_str())); }

// The window's icon (resource 128): a document with a check mark, drawn at 16 and 32 pixels.
wxIconBundle CreateMd5Icons() {
  wxIconBundle icons;
  for (int size : {16, 32}) {
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(wxBrush(wxColour(0, 0, 0, 0)));
      dc.Clear();
      // m is the side margin of the page: 2 pixels at 16 and 4 at 32.
      const int m = size / 8;
      dc.SetPen(wxPen(wxColour(40, 70, 140), 1));
      dc.SetBrush(wxBrush(wxColour(235, 240, 250)));
      dc.DrawRectangle(m, 0, size - 2 * m, size);
      dc.SetPen(wxPen(wxColour(30, 140, 60), std::max(2, size / 8)));
      // At 32 pixels the check runs from (8,16) to (14,24) and then up to (26,8).
      dc.DrawLine(size / 4, size / 2, size / 2 - m / 2, size * 3 / 4);
      dc.DrawLine(size / 2 - m / 2, size * 3 / 4, size * 3 / 4 + m / 2, size / 4);
    }
    // The memory DC's scope has ended, so the bitmap is no longer selected into it when it is
    // copied.
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    icons.AddIcon(icon);
  }
  return icons;
}

class Md5Window : public wxDialog {
 public:
  // Builds every control at dialog-unit positions, binds the handlers and then fills the fields
  // from the caller's strings; data_ must outlive the window.
  Md5Window(wxWindow* parent, CDlgMd5& data) : data_(data) {
    // The template's font is 8 points; its dialog units follow it.
    SetFont(wxFont(wxFontInfo(8)));
    Create(parent, CDlgMd5::IDD, kCaption, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    SetClientSize(ConvertDialogToPixels(wxSize(287, 82)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int cx, int cy) { return ConvertDialogToPixels(wxSize(cx, cy)); };
    new wxStaticText(this, wxID_ANY, L"文件：", at(12, 13), size(25, 8));
    path_ = new wxTextCtrl(this, kIdPath, wxEmptyString, at(44, 10), size(152, 13));
    path_->SetMaxLength(260);
    new wxButton(this, kIdBrowse, L"...", at(200, 10), size(20, 13));
    auto* compute = new wxButton(this, kIdCompute, L"计算 MD5", at(227, 10), size(50, 30));
    new wxStaticText(this, wxID_ANY, L"MD5值：", at(12, 37), size(31, 8));
    digest_ = new wxTextCtrl(this, kIdDigest, wxEmptyString, at(44, 34), size(176, 13), wxTE_READONLY);
    new wxStaticText(this, wxID_ANY, L"比较：", at(12, 61), size(25, 8));
    compare_ = new wxTextCtrl(this, kIdCompare, wxEmptyString, at(44, 58), size(176, 13));
    compare_->SetMaxLength(32);
    new wxButton(this, kIdCompareButton, L"比较", at(227, 41), size(50, 30));
    compute->SetDefault();
    SetIcons(CreateMd5Icons());

    Bind(wxEVT_BUTTON, &Md5Window::OnBrowse, this, kIdBrowse);
    Bind(wxEVT_BUTTON, &Md5Window::OnCompute, this, kIdCompute);
    Bind(wxEVT_BUTTON, &Md5Window::OnCompare, this, kIdCompareButton);
    // Copies the fields back before the default close handling runs, so the caller's strings hold
    // the last edits however the window is closed.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      ReadFields();
      event.Skip();
    });
    // ChangeValue sets the text without emitting change events.
    WriteFields();
    path_->SetFocus();
  }

 private:
  // The fields to the caller's strings and back (the framework's data exchange).
  void ReadFields() {
    data_.m_strFilePath = FromWx(path_->GetValue());
    data_.m_strMd5 = FromWx(digest_->GetValue());
    data_.m_strCompare = FromWx(compare_->GetValue());
  }
  void WriteFields() {
    path_->ChangeValue(ToWx(data_.m_strFilePath));
    digest_->ChangeValue(ToWx(data_.m_strMd5));
    compare_->ChangeValue(ToWx(data_.m_strCompare));
  }

  void OnBrowse(wxCommandEvent&) {
    // Read first because WriteFields rewrites all three fields, and without it any typed compare
    // text would be lost.
    ReadFields();
    wxFileDialog chooser(this, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, L"All Files(*.*)|*.*",
                         wxFD_OPEN);
    if (chooser.ShowModal() != wxID_OK) return;
    data_.m_strFilePath = FromWx(chooser.GetPath());
    WriteFields();
    if (!data_.m_strFilePath.IsEmpty()) Compute();
  }

  void OnCompute(wxCommandEvent&) {
    ReadFields();
    if (data_.m_strFilePath.IsEmpty()) return;
    Compute();
  }

  void OnCompare(wxCommandEvent&) {
    ReadFields();
    // Plain string equality between the digest field and the typed text, so an empty digest and an
    // empty compare field count as the same.
    const wchar_t* text = data_.m_strMd5 == data_.m_strCompare ? L"Md5值 相同" : L"Md5值 不同";
    wxMessageBox(text, GetTitle(), wxOK, this);
  }

  // Digests the file into the digest field. A large file shows its progress and may be stopped
  // (the field then keeps its old value); a file that cannot be read is reported, not thrown.
  void Compute() {
    try {
      CFile file(data_.m_strFilePath, CFile::modeRead | CFile::shareDenyNone);
      Md5FileReader reader(file);
      std::unique_ptr<wxProgressDialog> progress;
      if (reader.expected() >= kProgressFrom)
        progress = std::make_unique<wxProgressDialog>(
            kCaption, ToWx(data_.m_strFilePath), 1000, this,
            wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME | wxPD_SMOOTH);
      while (reader.Step(kSlice)) {
        if (!progress) continue;
        // Taking the larger value keeps the ratio at or below 1000 if more was read than expected;
        // the zero guard avoids division by zero. Example: 24 MiB done of 96 MiB expected gives
        // 250.
        const uint64_t total = std::max(reader.expected(), reader.done());
        const int permille = static_cast<int>(reader.done() * 1000 / (total == 0 ? 1 : total));
        // Stays below the maximum of 1000; Update returns false when the user aborts, and the
        // early return leaves the digest field unchanged.
        if (!progress->Update(std::min(permille, 999))) return;
      }
      progress.reset();
      data_.m_strMd5 = reader.Result();
      WriteFields();
    } catch (const CFileException& e) {
      char reason[512];
      e.GetErrorMessage(reason, sizeof reason);
      wxMessageBox(wxString(L"无法读取文件。\n") + ToWx(CString(reason)), GetTitle(), wxOK | wxICON_ERROR,
                   this);
    }
  }

  CDlgMd5& data_;
  wxTextCtrl* path_ = nullptr;
  wxTextCtrl* digest_ = nullptr;
  wxTextCtrl* compare_ = nullptr;
};

}  // namespace

CDlgMd5::CDlgMd5(CWnd* pParent) : m_pParent(pParent) {}

CDlgMd5::~CDlgMd5() = default;

INT_PTR CDlgMd5::DoModal() {
  // Returns -1 when the UI host cannot be set up.
  kvplat::UiHostScope host("KvMfcLib100");
  if (!host.ok()) return -1;
  int result = wxID_CANCEL;
  {
    // Scoped so the window is destroyed before DoModal returns, while the host scope is still
    // alive.
    Md5Window window(m_pParent, *this);
    result = window.ShowModal();
  }
  // Any result other than wxID_OK is reported as IDCANCEL.
  return result == wxID_OK ? IDOK : IDCANCEL;
}

}  // namespace KvLib::Encrypt::Md5

// DoModal's result and the dialog's strings are discarded when this returns.
void EncryptMd5_ShowDlg(CWnd* pParent) {
  KvLib::Encrypt::Md5::CDlgMd5 dialog(pParent);
  dialog.DoModal();
}
