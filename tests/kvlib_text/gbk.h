// GBK bytes of the Chinese characters used by the text tests.
#pragma once

#define ZH "\xD6\xD0"   // 中 U+4E2D
#define WEN "\xCE\xC4"  // 文 U+6587
