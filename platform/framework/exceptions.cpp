// The framework's exceptions.
#include <kvplat/afx.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// snprintf cuts the text to max - 1 bytes and always ends it with a null; a null or zero-size
// buffer reports FALSE and writes nothing.
BOOL CopyMessage(const char* text, char* out, UINT max) {
  if (out == nullptr || max == 0) return FALSE;
  std::snprintf(out, max, "%s", text);
  return TRUE;
}

// Causes not listed here, genericException among them, get the unspecified-error text.
const char* CauseText(int cause) {
  switch (cause) {
    case CFileException::none: return "No error occurred.";
    case CFileException::fileNotFound: return "The file could not be located.";
    case CFileException::badPath: return "All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles: return "Too many open files.";
    case CFileException::accessDenied: return "Access to the file was denied.";
    case CFileException::invalidFile: return "An invalid file handle was used.";
    case CFileException::removeCurrentDir: return "The current working directory cannot be removed.";
    case CFileException::directoryFull: return "There are no more directory entries.";
    case CFileException::badSeek: return "Error trying to set the file pointer.";
    case CFileException::hardIO: return "A hardware error occurred.";
    case CFileException::sharingViolation: return "A sharing violation occurred.";
    case CFileException::lockViolation: return "A locking violation occurred.";
    case CFileException::diskFull: return "The disk is full.";
    case CFileException::endOfFile: return "The end of the file was reached.";
    default: return "An unspecified error occurred.";
  }
}

}  // namespace

BOOL CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // The help context is always reported as 0.
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return CopyMessage(what(), lpszError, nMaxError);
}

BOOL COleException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // The temporary _com_error lives until the end of the statement, so the text it returns stays
  // valid while CopyMessage copies it.
  return CopyMessage(_com_error(m_sc).ErrorMessage(), lpszError, nMaxError);
}

const char* COleException::what() const noexcept { return "OLE exception"; }

CFileException::CFileException(int cause, LONG lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

BOOL CFileException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // A file name, when set, comes first: "data.txt: The file could not be located."
  if (m_strFileName.IsEmpty())
    std::snprintf(lpszError, nMaxError, "%s", CauseText(m_cause));
  else
    std::snprintf(lpszError, nMaxError, "%s: %s", m_strFileName.GetString(), CauseText(m_cause));
  return TRUE;
}

// Gives only the cause text, without the file name.
const char* CFileException::what() const noexcept { return CauseText(m_cause); }

// Several errno values fold into one cause, for example EEXIST and EISDIR both become
// accessDenied; 0 is none and any value not listed is genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    default: return genericException;
  }
}

void AfxThrowOleException(SCODE sc) { throw COleException(sc); }

void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName) {
  throw CFileException(cause, lOsError, lpszFileName);
}
