// KvLib::File of KvMfcLib100: the directory walker (CHwDir, CHwDirEx), framework-string forms of the
// path functions, URL splitting, relative-to-absolute resolution, folder deletion, appending and
// creating files, and the folder chooser.
//
// Paths are narrow text in the ANSI code page; '/' is the folder separator on disk and a '\' is an
// ordinary name character there. The text functions (URL parts, the Standardization* family, the
// splitters, Relative2Absolute) accept the separators their arguments name.
#pragma once

#include <kvmfclib/export.h>
#include <kvmfclib/wnd.h>
#include <kvplat/afx.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct dirent64;

namespace KvLib::File {

// Lists the files under one folder for one file-name pattern, optionally through its whole subtree,
// inside the constructor; the caller then reads the result arrays and the byte total.
//
// - path is a folder ("/data/proj", "/data/proj/") or a folder and a pattern ("/data/*.txt"). In a
//   pattern '*' matches any run of characters and '?' one character; case counts; "*.*" matches
//   every name. A start path longer than 257 bytes is not walked (it would name another folder).
// - Sub-folders are found whatever the pattern; the walk is depth-first and enters the most recently
//   found sub-folder first. Entries whose names begin with '.' are never listed.
// - A start path that is a link to a folder is walked. Below it, symbolic links are never followed:
//   a link (to a file, a folder or nothing) is listed as a file of the link's own size, so a tree
//   with link cycles finishes and a deletion removes the link only. Folders and files that cannot
//   be read are skipped.
// - Names are reported in the ANSI code page (a name that does not convert keeps its bytes). Without
//   full paths, a file is reported relative to the start folder's parent ("proj/a.txt"); a walk of
//   "/" reports names relative to the root ("a.txt", "sub/b.txt").
// - Cancel() may be called from another thread while the constructor runs, through the address the
//   constructor stores in *self (an atomic store with release order) before it starts walking; the
//   walk keeps what it found so far.
// Objects cannot be copied (each owns its arrays).
class KVMFC_API CHwDir {
 public:
  CHwDir(const char* path, int recursive, int fullPath, CHwDir** self = nullptr);
  virtual ~CHwDir();
  CHwDir(const CHwDir&) = delete;
  CHwDir& operator=(const CHwDir&) = delete;

  // Sum of the sizes of the files in m_pFileArray.
  uint64_t GetAmountBytes() const;
  void Cancel();

  CStringArray* m_pFileArray;  // files found, in discovery order
  CStringArray* m_pDirArray;   // sub-folders found (only when recursing), full paths ending in '/'

 private:
  friend class CHwDirEx;
  // The walk of a CHwDirEx, which also stops when outerCancel is set.
  CHwDir(const char* path, int recursive, int fullPath, std::atomic<CHwDir*>* self,
         const std::atomic<int>* outerCancel);
  // Sets the start folder, the pattern and the base length, then walks.
  void Walk(const char* path);
  bool Cancelled() const;
  void FreeArrays() noexcept;

  // A folder to read: its on-disk path, and the open parent folder it is opened from.
  struct PendingFs;
  struct OpenDir;

  // The walk: the start folder, then the pending folders, last found first. Returns the files found.
  int Dir();
  // One folder (reported text, where it is on disk); returns the files it added.
  int FindDirAndFile(const std::string& folder, const PendingFs& where);
  // One read of an open folder serves both searches of the walk: every sub-folder entry, and the
  // other entries that match the pattern. Returns the files added.
  int FindAllFileUnderOneDir(const std::string& folder, const PendingFs& where,
                             const std::shared_ptr<OpenDir>& dir);
  // One entry; searchFlag 1 for the folder search, 0 for the file search. Returns 1 for a file
  // added, 2 for a folder queued, -1 otherwise.
  int HandleOneFile(const std::string& folder, const PendingFs& where, const std::shared_ptr<OpenDir>& dir,
                    const struct dirent64* entry, int searchFlag);

  char m_szPath[260] = {};
  std::atomic<int> m_bCancel{0};
  CStringArray* m_pPendingDirs;          // folders still to visit, as reported (a stack)
  std::vector<PendingFs>* m_pPendingFs;  // the same folders on disk
  int m_nOpenDirs = 0;                   // folders held open for their pending sub-folders
  uint64_t m_nAmountBytes = 0;
  int m_bRecursive;
  int m_bFullPath;
  int m_nBaseLen = 0;
  char m_szFilter[130] = {};
  std::string m_fsPath;      // m_szPath as the file system names it
  std::string m_fsFilter;    // the pattern as the file system spells names
  bool m_bMatchAll = false;  // the pattern matches every name
  const std::atomic<int>* m_pOuterCancel = nullptr;
};

// Runs CHwDir over a list of roots and a list of patterns, minus the files the exclusion patterns
// match.
//
// - roots are separated by ';' and trimmed of CR, LF and tab; an empty root between two ';' is the
//   current folder; text after the last ';' counts only when it is not empty.
// - patterns and exclusions are separated by ';' (empty ones are dropped); exclusions may be null.
// - For each root, each file name the exclusion walk finds removes the first equal name of the
//   include walk, and the byte total drops by everything the exclusion walk found (also by files
//   the include patterns never listed).
// - With several patterns m_pDirArray receives the folders once per pattern.
class KVMFC_API CHwDirEx {
 public:
  CHwDirEx(const char* roots, const char* patterns, const char* exclusions, int recursive, int fullPath,
           CHwDirEx** self = nullptr);
  virtual ~CHwDirEx();
  CHwDirEx(const CHwDirEx&) = delete;
  CHwDirEx& operator=(const CHwDirEx&) = delete;

  uint64_t GetAmountBytes() const;
  // Stops the walk in progress and every walk after it.
  void Cancel();

  CStringArray* m_pFileArray;
  CStringArray* m_pDirArray;

 private:
  // One root: the include walk, the exclusion walk, and the difference.
  void DirAll(const char* root, const char* patterns, const char* exclusions, int recursive, int fullPath);
  // One root and one pattern list into the output lists; returns false when cancelled.
  bool Dir(const char* root, const char* patterns, int recursive, int fullPath, CStringArray& files,
           CStringArray& dirs, uint64_t& bytes);

  std::atomic<CHwDir*> m_pCurrentDir{nullptr};  // the walk running now, or null
  std::atomic<int> m_bCancel{0};
  uint64_t m_nAmountBytes = 0;
};

// "%ld B" below 1024, then "%.2f K", "%.2f M" and "%.2f G" (1024-based steps).
KVMFC_API CString FormatFileSize(double bytes);

// Parts of a URL "scheme://host/path?query". Url2Deomain: the host part (with port and user), up to
// the first '/' after "://". Url2Root: everything before that '/'. Url2Uri: that '/' and what
// follows, or the host part when there is no '/'. A text without "://" starts at its host part.
// Null gives "".
KVMFC_API CString Url2Uri(const char* url);
KVMFC_API CString Url2Deomain(const char* url);
KVMFC_API CString Url2Root(const char* url);

// The current folder with '/' appended ("/" at the root); "" when it cannot be read.
KVMFC_API CString GetCurrentDirectoryA();

// Appends sep unless the text is empty or already ends with sep, '\' or '/'.
KVMFC_API void StandardizationPathBufferCS(CString& path, char sep);
// StandardizationFileForPathName on the text. A text of 260 bytes or more is refused: the first
// form leaves it unchanged, the second returns it unchanged.
KVMFC_API void StandardizationFileForPathNameCS(CString& text, int wholeName, char repl);
KVMFC_API CString StandardizationFileForPathNameCS(const char* text, int wholeName, char repl);

}  // namespace KvLib::File

extern "C" {

// Appends sep to a non-empty path that does not end with it (when it fits in size bytes), then
// StandardizationFileForPathName(path, size, 0, '_'). Returns path; null for a null path or a size
// below 1.
KVMFC_API char* StandardizationPathBuffer(char* path, int size, char sep);

// PartFileAndPathByFullPath into CStrings (either may be null): 1, or 0 with both untouched.
KVMFC_API int PartFileAndPathByFullPathCS(const char* fullPath, CString* fileName, CString* folder);
// Folder, base name and extension (without the dot): 1, or 0 with all untouched.
KVMFC_API int PartPathAndFileAndExtensionNameCS(const char* fullPath, CString* folder, CString* base,
                                                CString* ext);

// Makes path absolute against base, with sep as separator: a file-system base contributes its folder
// (up to its last sep) and the result is normalised; a URL base ("scheme://host/dir/page") its
// scheme, host and folder. A path already absolute (holding ":\" or "://", or starting with '/' for
// a file-system base with '/') stays. An empty base is the current folder. 0 (path untouched) when
// the base holds no sep or the result would not fit 259 bytes, else 1.
KVMFC_API int Relative2Absolute(CString& path, const char* base, char sep);

// Deletes the files and folders the walker lists under folder (links are removed, never followed),
// then the folder itself, and returns the result of that last removal (1 removed, 0 not). Entries
// whose names begin with '.' are not listed and so not deleted, which keeps their folder.
KVMFC_API int KDeleteFolder(const char* folder);

// Writes the whole source into the target at offset (negative: at the end), creating the target if
// needed and keeping the rest of its content. 1 on success (also for an empty or unreadable source,
// which writes nothing); 0 for a null name or when opening, reading or writing fails, and then the
// target is as it was.
KVMFC_API int CopyFileAppend(const char* source, const char* target, long offset);

// Replaces path with a new file of size bytes (zeros; sparse where the file system allows). 1 on
// success, 0 for a null path or a failure (nothing then replaces an existing file).
KVMFC_API int CreateNullFile(const char* path, uint64_t size);

// The desktop's folder chooser titled "Select Directory" over owner (may be null). Writes the chosen
// folder with '/' appended into buffer (260 bytes) and returns its length; 0 when nothing was chosen,
// no display is available or the path does not fit.
KVMFC_API int SelectPathByCommonDlg(char* buffer, HWND owner);
// SelectPathByCommonDlg, then the path becomes the text of the dialog's control id. 1 when a folder
// was chosen and written, else 0 (also for a null dialog or id 0).
KVMFC_API int SelectPathForWnd(CWnd* dialog, int id);

}  // extern "C"
