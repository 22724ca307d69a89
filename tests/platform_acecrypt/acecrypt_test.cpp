// Decryption of page-encrypted ACE databases: Access-made files, round trips through the project's
// own encryptor, damaged files, and the data-access layer and the viewer's adoOperator on top.
#include <kvplat/ace_decrypt.h>
#include <kvplat/ace_encrypt.h>
#include <kvplat/ado.h>

#include <ado_operator.h>
#include <db_locator.h>
#include <jet4_writer.h>

#include <gtest/gtest.h>

#include "kvtest_support.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace kvplat::acecrypt;
namespace ado = kvplat::ado;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture file names are appended directly to this, so it keeps its trailing slash.
const std::string kFixtures = KV_FIXTURES_DIR "/access/";
// TryOpen puts this provider name into every connection string it builds.
const char kAce[] = "Microsoft.ACE.OLEDB.12.0";
// AceViewer encrypts the catalogue under this text and expects adoOperator to open it, so the test
// passes only while it matches the password adoOperator opens with.
const char kProgramPassword[] = "7C2841~B9350f!628d%4";
// Page size of the images. Page 0 is the header page, and every fixture used for round trips is a
// whole number of pages.
constexpr size_t kPage = 4096;
// The table name is kept as raw bytes so the statement reaches adoOperator in its narrow form,
// whatever the encoding of this source file.
const char kSelectMeta[] = "SELECT * FROM \xD4\xAA\xD0\xC5\xCF\xA2";

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

// EXPECT rather than ASSERT, because the helper returns a value; on failure the test goes on with
// whatever EncryptAce left in out.
Bytes Encrypt(const Bytes& clear, const std::u16string& password, const EncryptOptions& o) {
  Bytes out;
  EXPECT_TRUE(EncryptAce(clear, password, o, out));
  return out;
}

// The schemes as the tests use them; a low spin count keeps most round trips quick, and one
// case keeps the count Access writes.
struct SchemeCase {
  const char* name;
  // The options are set by position: the scheme, then the spin count (0 for the rc4 cases), then a
  // width that the rc4 cases vary between 40 and 128.
  EncryptOptions options;
};
// Other tests pick entries by index: [0] agile with a low count, [1] the 100000 count, [2]
// rc4-128. AceThroughAdo also finds the rc4-128 copy by its name, so reordering or renaming breaks
// them.
const SchemeCase kSchemes[] = {
    {"agile", {Scheme::agile, 1000, 128}},
    {"agile-100000", {Scheme::agile, 100000, 128}},
    {"rc4-128", {Scheme::rc4_cryptoapi, 0, 128}},
    {"rc4-40", {Scheme::rc4_cryptoapi, 0, 40}},
};

// Where the encryption description lies in the header page: [0x299, 0x29B + its length).
size_t InfoEnd(const Bytes& encrypted) { return 0x29B + (encrypted[0x299] | encrypted[0x29A] << 8); }

// A Jet 4 image from the catalogue writer, relabelled as an ACE 12 file (same page formats).
Bytes AceFromTables(const std::vector<catalogue::Table>& tables) {
  Bytes image;
  std::string error;
  EXPECT_TRUE(catalogue::BuildJet4Database(tables, "", image, error)) << error;
  // An empty or short image is returned as it is, so the writes below never run past its end.
  if (image.size() < kPage) return image;
  // Sixteen bytes are the 15-character name plus its terminating zero, written over the format
  // name at offset 4.
  std::memcpy(image.data() + 4, "Standard ACE DB", 16);
  // Together with the name, this makes EncryptAce take the image as ACE; it refuses Jet 4 images.
  image[0x14] = 2;
  return image;
}

// All rows of a table through the data-access layer, each value as its type and text.
std::vector<std::vector<std::wstring>> Rows(const ado::_ConnectionPtr& c, const std::string& table) {
  ado::_RecordsetPtr rs;
  rs.CreateInstance();
  const std::string sql = "SELECT * FROM [" + table + "]";
  // A static cursor, so the MoveFirst below can rewind before the walk.
  rs->Open(_variant_t(sql.c_str()), c, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
  std::vector<std::vector<std::wstring>> rows;
  ado::FieldsPtr f = rs->GetFields();
  for (rs->MoveFirst(); !rs->GetadoEOF(); rs->MoveNext()) {
    rows.emplace_back();
    for (long k = 0; k < f->GetCount(); ++k) {
      const _variant_t v = f->GetItem(k)->GetValue();
      // A null or empty value has no text, so only its type number is kept, as in "1:" for
      // VT_NULL.
      const bool blank = v.vt == VT_NULL || v.vt == VT_EMPTY;
      // Prefixing the variant type means rows compare equal only when both type and text match; a
      // VT_I4 holding 5 becomes "3:5".
      rows.back().push_back(std::to_wstring(v.vt) + L":" + (blank ? L"" : v.ToWString()));
    }
  }
  return rows;
}

// Opens a file through the data-access layer; the status it raised, S_OK on success.
HRESULT TryOpen(const std::string& path, const std::string& password, ado::_ConnectionPtr* out) {
  ado::_ConnectionPtr c;
  c.CreateInstance();
  try {
    c->Open("Provider=" + std::string(kAce) + ";Data Source=" + path +
                ";User ID=Admin;Jet OLEDB:Database Password=" + password + ";",
            "", "", 0);
  } catch (const _com_error& e) {
    // The raised HRESULT is returned so tests can tell DB_SEC_E_AUTH_FAILED from E_FAIL.
    return e.Error();
  }
  // The connection is handed out only on success; callers that pass nullptr want just the status.
  if (out) *out = c;
  return S_OK;
}

}  // namespace

TEST(AceDetect, HeaderTellsEncryptedFilesFromClearOnes) {
  const std::pair<const char*, bool> files[] = {
      {"ace14-encrypted.accdb", true}, {"ace-agile-4.4.accdb", true}, {"ace12-types.accdb", false},
      {"ace16-currency.accdb", false}, {"jet4-password.mdb", false},  {"jet3-types.mdb", false},
  };
  for (const auto& [file, encrypted] : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(encrypted, IsEncryptedAce(ReadBytes(kFixtures + file)));
  }
  // Empty input counts as not encrypted rather than failing.
  EXPECT_FALSE(IsEncryptedAce({}));
}

TEST(AceDecrypt, AccessFileOpensWithItsPasswordOnly) {
  const Bytes file = ReadBytes(kFixtures + "ace-agile-4.4.accdb");
  ASSERT_GT(file.size(), kPage);
  Bytes out;
  ASSERT_EQ(DecryptStatus::ok, DecryptAce(file, std::string("password"), out));
  ASSERT_EQ(file.size(), out.size());
  EXPECT_FALSE(IsEncryptedAce(out));
  // 0x3E - 2 = 60 leading header bytes must match the encrypted file.
  EXPECT_EQ(0, std::memcmp(file.data(), out.data(), 0x3E - 2));  // header start stays
  // Offset 2 × 4096 = 8192 is the start of page 2.
  EXPECT_EQ(0x02, out[2 * kPage]);  // the system catalogue's table definition, now readable
  // The three password forms agree.
  Bytes wide, u16;
  // The wide and UTF-16 overloads must give the same image as the narrow one.
  EXPECT_EQ(DecryptStatus::ok, DecryptAce(file, std::wstring(L"password"), wide));
  EXPECT_EQ(DecryptStatus::ok, DecryptAce(file, std::u16string(u"password"), u16));
  EXPECT_EQ(out, wide);
  EXPECT_EQ(out, u16);

  // A failing call must leave out as it was; it does not clear it.
  const Bytes sentinel = {1, 2, 3};
  // Near misses: empty, a case change, one character short, and a trailing space.
  for (const std::string wrong : {"", "Password", "passwor", "password ", "\xFF\xFE"}) {
    SCOPED_TRACE(wrong);
    Bytes untouched = sentinel;
    EXPECT_EQ(DecryptStatus::wrong_password, DecryptAce(file, wrong, untouched));
    EXPECT_EQ(sentinel, untouched);
  }
  Bytes untouched = sentinel;
  EXPECT_EQ(DecryptStatus::not_encrypted,
            DecryptAce(ReadBytes(kFixtures + "ace12-types.accdb"), std::string("password"), untouched));
  // A password-protected Jet 4 file is damaged input here, not not_encrypted.
  EXPECT_EQ(DecryptStatus::damaged,
            DecryptAce(ReadBytes(kFixtures + "jet4-password.mdb"), std::string("password"), untouched));
  EXPECT_EQ(sentinel, untouched);
}

TEST(AceRoundTrip, EncryptedThenDecryptedGivesBackTheDatabase) {
  const Bytes clear = ReadBytes(kFixtures + "ace12-types.accdb");
  // Encryption works on whole pages, so the fixture must be one.
  ASSERT_EQ(0u, clear.size() % kPage);
  const std::u16string passwords[] = {u"password", u"钢材目录€𝄞", u"7C2841~B9350f!628d%4"};
  for (const auto& scheme : kSchemes) {
    for (const auto& password : passwords) {
      SCOPED_TRACE(scheme.name);
      const Bytes enc = Encrypt(clear, password, scheme.options);
      ASSERT_EQ(clear.size(), enc.size());
      EXPECT_TRUE(IsEncryptedAce(enc));
      // Starts at page 1; the header page stays partly clear, so only the pages after it must all
      // change.
      for (size_t page = 1; page < clear.size() / kPage; ++page)
        ASSERT_NE(0, std::memcmp(&clear[page * kPage], &enc[page * kPage], kPage)) << page;

      Bytes out;
      // A one-letter miss must be refused before the right password is tried with the same out.
      EXPECT_EQ(DecryptStatus::wrong_password, DecryptAce(enc, std::u16string(u"passwore"), out));
      ASSERT_EQ(DecryptStatus::ok, DecryptAce(enc, password, out));
      // Everything comes back but the description, which stays in the header page.
      const size_t infoEnd = InfoEnd(enc);
      // The bytes before the description come back unchanged.
      EXPECT_TRUE(std::equal(clear.begin(), clear.begin() + 0x299, out.begin()));
      // The bytes from the description's end onward also come back unchanged; the description
      // bytes themselves are not compared.
      EXPECT_TRUE(std::equal(clear.begin() + infoEnd, clear.end(), out.begin() + infoEnd));
      // Each encryption draws a fresh key and salts.
      EXPECT_NE(enc, Encrypt(clear, password, scheme.options));
    }
  }
  // Only clear ACE images in whole pages can be encrypted.
  Bytes out;
  // Refused inputs: an already encrypted image, a Jet 4 file, an image one byte short of whole
  // pages, and empty input.
  for (const Bytes& bad : {Encrypt(clear, u"x", kSchemes[0].options), ReadBytes(kFixtures + "jet4-types.mdb"),
                           Bytes(clear.begin(), clear.end() - 1), Bytes()}) {
    EXPECT_FALSE(EncryptAce(bad, u"x", kSchemes[0].options, out));
  }
  // A 44-bit width is refused even for an otherwise good image.
  EXPECT_FALSE(EncryptAce(clear, u"x", {Scheme::rc4_cryptoapi, 0, 44}, out));
  // out started empty and failed calls leave it so.
  EXPECT_TRUE(out.empty());
}

// A broken header or a cut file is refused with a status, never read past its end.
TEST(AceDamaged, BrokenDescriptionsAndCutFilesFailCleanly) {
  const Bytes clear = ReadBytes(kFixtures + "ace12-types.accdb");
  // A spin count of 10 keeps the agile cases fast, and the spinCount="10" edit below searches for
  // exactly that text.
  const Bytes agile = Encrypt(clear, u"password", {Scheme::agile, 10, 128});
  const Bytes rc4 = Encrypt(clear, u"password", {Scheme::rc4_cryptoapi, 0, 128});
  // Replaces the first occurrence of from in the description with to, keeping the header page
  // whole and its recorded description length right.
  auto edit = [](Bytes b, const std::string& from, const std::string& to) {
    std::string page0(b.begin(), b.begin() + kPage);
    // The search starts at 0x29B, so only the description is edited.
    const size_t at = page0.find(from, 0x29B);
    EXPECT_NE(std::string::npos, at) << from;
    // The unchanged file is returned so the case still runs and its EXPECT shows the missing text.
    if (at == std::string::npos) return b;
    page0.replace(at, from.size(), to);
    // A replacement of a different length shifts the page, so it is padded or cut back to 4096
    // bytes.
    page0.resize(kPage, '\0');
    std::copy(page0.begin(), page0.end(), b.begin());
    // For example, adding "*" after encryptedKeyValue=" raises the stored length by 1; "AES" to
    // "DES" leaves it alone.
    const size_t len = (b[0x299] | b[0x29A] << 8) + to.size() - from.size();
    b[0x299] = static_cast<uint8_t>(len);
    b[0x29A] = static_cast<uint8_t>(len >> 8);
    return b;
  };
  // Overwrites bytes starting at a fixed offset; it does not insert them, so the file keeps its
  // size.
  auto poke = [](Bytes b, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // Flips the lowest bit of one byte.
  auto flip = [](Bytes b, size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    DecryptStatus expected;
  };
  const Case cases[] = {
      {"empty", {}, DecryptStatus::damaged},
      {"header page only, cut", Bytes(agile.begin(), agile.begin() + 4095), DecryptStatus::damaged},
      {"cut inside a page", Bytes(agile.begin(), agile.end() - 1), DecryptStatus::damaged},
      {"cut rc4 file", Bytes(rc4.begin(), rc4.begin() + kPage + 100), DecryptStatus::damaged},
      {"description longer than the page", poke(agile, 0x299, {0xFF, 0xFF}), DecryptStatus::damaged},
      {"description too short", poke(agile, 0x299, {7, 0}), DecryptStatus::damaged},
      {"unknown version", poke(agile, 0x29B, {1, 0, 1, 0}), DecryptStatus::unsupported},
      {"agile xml cut", poke(agile, 0x299, {0x40, 0}), DecryptStatus::damaged},
      {"agile reserved field", poke(agile, 0x29F, {0x41}), DecryptStatus::damaged},
      {"agile unknown cipher", edit(agile, "\"AES\"", "\"DES\""), DecryptStatus::unsupported},
      {"agile unknown hash", edit(agile, "\"SHA512\"", "\"SHA999\""), DecryptStatus::unsupported},
      {"agile odd key size", edit(agile, "keyBits=\"256\"", "keyBits=\"250\""), DecryptStatus::unsupported},
      {"agile hash size mismatch", edit(agile, "hashSize=\"64\"", "hashSize=\"20\""), DecryptStatus::damaged},
      {"agile bad base64", edit(agile, "encryptedKeyValue=\"", "encryptedKeyValue=\"*"),
       DecryptStatus::damaged},
      {"agile no password key", edit(agile, "encryptedKey ", "encryptedKez "), DecryptStatus::damaged},
      {"agile huge spin count", edit(agile, "spinCount=\"10\"", "spinCount=\"999999999\""),
       DecryptStatus::unsupported},
      {"agile unterminated attribute", edit(agile, "\"/></keyEncryptor>", " /></keyEncryptor>"),
       DecryptStatus::damaged},
      {"rc4 with the aes flag", poke(rc4, 0x29B + 4, {0x2C}), DecryptStatus::unsupported},
      {"rc4 header size past the end", poke(rc4, 0x29B + 8, {0xF0, 0xFF}), DecryptStatus::damaged},
      {"rc4 header size too small", poke(rc4, 0x29B + 8, {4, 0}), DecryptStatus::damaged},
      {"rc4 other algorithm", poke(rc4, 0x29B + 20, {0x10, 0x66}), DecryptStatus::unsupported},
      {"rc4 key size", poke(rc4, 0x29B + 28, {129}), DecryptStatus::unsupported},
      {"rc4 salt size", poke(rc4, 0x29B + 12 + 126, {8}), DecryptStatus::unsupported},
      {"rc4 verifier cut", poke(rc4, 0x299, {100, 0}), DecryptStatus::damaged},
      {"rc4 changed verifier", flip(rc4, 0x29B + 12 + 126 + 20), DecryptStatus::wrong_password},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out;
    EXPECT_EQ(c.expected, DecryptAce(c.file, std::string("password"), out));
    // Each case starts with an empty out, so any bytes here would mean a failing call wrote
    // partial output.
    EXPECT_TRUE(out.empty());
  }
}

// The data-access layer reads an encrypted copy exactly as it reads the clear file.
TEST(AceThroughAdo, EncryptedCopiesReadLikeTheClearFile) {
  TempDir dir;
  const std::string clearPath = kFixtures + "ace12-types.accdb";
  ado::_ConnectionPtr clear;
  // The clear fixture opens with an empty password.
  ASSERT_EQ(S_OK, TryOpen(clearPath, "", &clear));
  const auto tables = clear->GetTableNames();
  ASSERT_EQ(4u, tables.size());
  ASSERT_FALSE(Rows(clear, "Table1").empty());

  for (const auto& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    // Each copy is named after its scheme; the cut test below relies on "rc4-128".
    const std::string path = dir / (std::string(scheme.name) + ".accdb");
    WriteBytes(path, Encrypt(ReadBytes(clearPath), u"password", scheme.options));
    ado::_ConnectionPtr c;
    ASSERT_EQ(S_OK, TryOpen(path, "password", &c));
    EXPECT_EQ(tables, c->GetTableNames());
    for (const auto& t : tables) {
      const std::string name(t.begin(), t.end());
      EXPECT_EQ(Rows(clear, name), Rows(c, name)) << name;
    }
    // Wrong passwords must come out as the authentication status, not as a general failure.
    for (const char* wrong : {"", "Password", "password1"})
      EXPECT_EQ(ado::DB_SEC_E_AUTH_FAILED, TryOpen(path, wrong, nullptr)) << wrong;
  }
  // A cut encrypted file fails the open like any unreadable file.
  const Bytes enc = ReadBytes(dir / "rc4-128.accdb");
  // Three pages and 17 bytes, so the file ends partway into its fourth page.
  WriteBytes(dir / "cut.accdb", Bytes(enc.begin(), enc.begin() + 3 * kPage + 17));
  // A cut encrypted file gives E_FAIL, the same as any unreadable file, not the password status.
  EXPECT_EQ(E_FAIL, TryOpen(dir / "cut.accdb", "password", nullptr));
}

// A protected catalogue in either folder the viewer searches opens with the program's password.
TEST(AceViewer, ProtectedCatalogueOpensThroughAdoOperator) {
  catalogue::Table meta;
  meta.name = "元信息";
  meta.columns = {{"编号", catalogue::ColumnType::long_integer}, {"名称", catalogue::ColumnType::text, 50}};
  meta.rows = {{"1", "扁钢"}, {"2", "角钢"}, {"3", std::nullopt}};
  const Bytes clear = AceFromTables({meta});
  ASSERT_FALSE(clear.empty());

  TempDir dir;
  // Both folders end in a slash because the placements are built by appending names to them.
  const std::string appDir = dir / "App/", parentDir = dir.path() + "/";
  fs::create_directories(appDir);
  fs::create_directories(dir / "Data");
  // The first round fills the program's own folder; the second fills only the parent's Data
  // folder.
  const std::pair<std::string, EncryptOptions> placements[] = {
      {appDir + "Steelfolio.accdb", kSchemes[1].options},
      {parentDir + "Data/Steelfolio.accdb", kSchemes[2].options},
  };
  // Widens each char into a char16_t. This keeps the text only because every character of the
  // password is a single byte.
  std::u16string password(kProgramPassword, kProgramPassword + std::strlen(kProgramPassword));
  for (const auto& [target, options] : placements) {
    SCOPED_TRACE(target);
    // Removing the app-folder copy leaves only the Data copy in the second round, so
    // LocateDatabase must fall back to it.
    fs::remove(appDir + "Steelfolio.accdb");
    WriteBytes(target, Encrypt(clear, password, options));
    const auto where =
        steelfolio::LocateDatabase(appDir, parentDir, [](const std::string& p) { return fs::exists(p); });
    ASSERT_EQ(target, where.path);
    // useAce must be 1 for both placements.
    ASSERT_EQ(1, where.useAce);

    adoOperator op(where.path.c_str(), static_cast<short>(where.useAce));
    // Statements are narrow text in the ANSI code page (GBK): "SELECT * FROM 元信息".
    _RecordsetPtr rs = op.OpenRecordset(kSelectMeta);
    ASSERT_TRUE(rs);
    std::vector<std::wstring> names;
    for (; !rs->GetadoEOF(); rs->MoveNext()) {
      // Column 1 is the name column; its null in the third row must come through as VT_NULL.
      const _variant_t v = rs->GetFields()->GetItem(1L)->GetValue();
      names.push_back(v.vt == VT_NULL ? L"(null)" : v.ToWString());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"扁钢", L"角钢", L"(null)"}), names);
    // Connections are closed before the next round replaces the file.
    op.CloseAll();
  }
  // Under any other password the viewer gets no connection.
  WriteBytes(appDir + "Steelfolio.accdb", Encrypt(clear, u"another password", kSchemes[0].options));
  adoOperator op((appDir + "Steelfolio.accdb").c_str(), 1);
  // Asked for a connection with its own path, user and password, the operator must fail against a
  // file encrypted under another password.
  EXPECT_FALSE(op.GetConnection(op.GetPath().c_str(), op.GetUser().c_str(), op.GetPassword().c_str()));
  EXPECT_FALSE(op.OpenRecordset(kSelectMeta));
}
