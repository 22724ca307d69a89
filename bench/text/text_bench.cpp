// Splitting, replacing, code-page conversion and regular-expression search of KvLib100 against
// the plain ways of doing the same on 100 MB of mixed ASCII and GBK text. Prints the best processor
// time of a few runs of each, the throughput, and our throughput as a share of the peer's.
// Usage: text_bench [megabytes] [runs]
#include <iconv.h>

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/regex.hpp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kvlib/regex.h"
#include "kvlib/string.h"
#include "kvlib/string_object.h"

namespace {

// Words of ASCII letters, numbers like 12.5, and runs of GB2312 ideographs (lead 0xB0-0xD6,
// trail 0xA1-0xFE), separated by blanks, commas, semicolons and line ends.
std::string makeText(size_t bytes) {
  // A fixed seed makes the same text on every run, so figures from different runs and machines are
  // taken on the same input.
  std::mt19937 rng(42);
  std::string t;
  // The extra 64 bytes cover the last piece and separator, which may run past the requested size
  // before the loop test stops it.
  t.reserve(bytes + 64);
  const char seps[] = {' ', ' ', ' ', ',', ';', '\n'};
  while (t.size() < bytes) {
    // Cases 0 and 1 both make letter words, so about half the pieces are ASCII words, a quarter
    // numbers and a quarter ideograph runs.
    switch (rng() % 4) {
      case 0:
      case 1:
        for (unsigned n = 3 + rng() % 6; n > 0; --n) t += static_cast<char>('a' + rng() % 26);
        break;
      // Numbers read like 437.2 (0 to 999, a dot, one digit); these are what benchRegex's pattern
      // finds.
      case 2: t += std::to_string(rng() % 1000) + "." + std::to_string(rng() % 10); break;
      default:
        for (unsigned n = 2 + rng() % 3; n > 0; --n) {
          // 0x27 leads cover 0xB0 to 0xD6 and 0x5E trails cover 0xA1 to 0xFE, so each character is
          // two bytes, both above 0x7F.
          t += static_cast<char>(0xB0 + rng() % 0x27);
          t += static_cast<char>(0xA1 + rng() % 0x5E);
        }
    }
    // Three of the six slots are blanks, so blanks are as common as the three separators
    // benchSplit cuts at together.
    t += seps[rng() % sizeof seps];
  }
  return t;
}

double cpuSeconds() {
  timespec ts;
  // Counts processor time of the whole process, so waiting for a core on a busy machine is left
  // out.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double best(int runs, const std::function<void()>& f) {
  double b = 1e30;
  for (int i = 0; i < runs; ++i) {
    double t0 = cpuSeconds();
    f();
    // Only the fastest run is kept; slower ones add cache and scheduling noise, not work.
    b = std::min(b, cpuSeconds() - t0);
  }
  return b;
}

// Defaults, replaced by main's arguments before any benchmark runs.
size_t megabytes = 100;
int runs = 3;

// One line per contender: time, MB/s of the input, and for each peer our share of its throughput.
void report(const char* what, size_t inputBytes, double ours,
            const std::vector<std::pair<const char*, double>>& peers) {
  // Divides by 2^20, so one MB here is 1048576 bytes: 104857600 bytes in 0.5 s prints 200.0 MB/s.
  auto mbs = [&](double s) { return static_cast<double>(inputBytes) / (1 << 20) / s; };
  std::printf("\n%s\n", what);
  std::printf("  %-34s %8.3f s %9.1f MB/s\n", "KvLib100", ours, mbs(ours));
  for (const auto& [name, t] : peers)
    std::printf("  %-34s %8.3f s %9.1f MB/s   ours/peer throughput %.2f\n", name, t, mbs(t), t / ours);
}

void benchSplit(const std::string& text) {
  const std::string seps = ",;\n";
  size_t a = 0, b = 0, c = 0;
  // Each run builds a fresh list, so allocating the segments is timed as it is for the peers.
  double ours = best(runs, [&] {
    KvLib::KStringList out;
    a = KvLib::String::KSplit(text, seps, out);
  });
  double loop = best(runs, [&] {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i; (i = text.find_first_of(seps, start)) != std::string::npos; start = i + 1)
      out.emplace_back(text, start, i - start);
    // Text after the last separator becomes a final segment; when the text ends in a separator no
    // empty segment is added.
    if (start != text.size()) out.emplace_back(text, start);
    b = out.size();
  });
  double boostSplit = best(runs, [&] {
    std::vector<std::string> out;
    boost::split(out, text, boost::is_any_of(seps));
    c = out.size();
  });
  std::printf("\nsegments: KSplit %zu, find loop %zu, boost::split %zu", a, b, c);
  report("KSplit (separators \",;\\n\")", text.size(), ours,
         {{"find_first_of loop", loop}, {"boost::split", boostSplit}});
}

void benchReplace(const std::string& text) {
  const std::string pattern = "ab", replacement = "[AB]";
  std::string ours, peer;
  double t1 = best(runs, [&] {
    // The copy sits inside the timed run because the replacement works in place; its cost is
    // measured separately and taken off both figures.
    ours = text;
    KStrReplaceKS(ours, pattern, replacement);
  });
  double copy = best(runs, [&] { peer = text; });  // the copy both start from, taken off below
  double t2 = best(runs, [&] {
    peer = text;
    std::string out;
    // An eighth more room avoids most regrowth, since each replacement adds two bytes ("ab" to
    // "[AB]").
    out.reserve(peer.size() + peer.size() / 8);
    size_t start = 0;
    // The search resumes past each match, so in "abab" both matches are replaced and no byte is
    // matched twice.
    for (size_t i; (i = peer.find(pattern, start)) != std::string::npos; start = i + pattern.size()) {
      out.append(peer, start, i - start);
      out += replacement;
    }
    out.append(peer, start);
    peer.swap(out);
  });
  if (ours != peer) std::puts("KStrReplaceKS and the loop disagree");
  report("KStrReplaceKS (\"ab\" -> \"[AB]\")", text.size(), t1 - copy,
         {{"std::string find/append loop", t2 - copy}});
}

void benchConvert(const std::string& text) {
  // One wide unit per input byte plus the terminator suffices, since a GBK character never gives
  // more units than it has bytes.
  std::vector<wchar_t> wide(text.size() + 1);
  std::vector<wchar_t> wideIconv(text.size() + 1);
  double toWide = best(runs, [&] {
    if (!MByteToWChar(text.c_str(), wide.data(), static_cast<unsigned>(wide.size())))
      std::puts("MByteToWChar failed");
  });
  // The converted length, used to size the narrow buffer and to compare only the units written.
  size_t units = std::wcslen(wide.data());
  iconv_t toW = iconv_open("WCHAR_T", "GBK");
  double toWideIconv = best(runs, [&] {
    char* in = const_cast<char*>(text.c_str());
    // The terminator is converted too, so the wide result ends in the zero that wcslen and wmemcmp
    // rely on.
    size_t inLeft = text.size() + 1;
    char* out = reinterpret_cast<char*>(wideIconv.data());
    size_t outLeft = wideIconv.size() * sizeof(wchar_t);
    // Resets the conversion state so every run starts alike.
    iconv(toW, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toW, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) std::puts("iconv failed");
  });
  iconv_close(toW);
  // units + 1 includes the closing zero in the comparison.
  if (std::wmemcmp(wide.data(), wideIconv.data(), units + 1) != 0) std::puts("wide texts disagree");
  report("MByteToWChar (GBK -> wide)", text.size(), toWide, {{"iconv GBK -> WCHAR_T", toWideIconv}});

  // Two capacities: room for the longest form of every character (two bytes each), and exactly
  // the bytes the result takes, when the length must be known before anything is written.
  std::string roomy(2 * units + 1, '\0'), narrow(text.size() + 1, '\0'), narrowIconv(text.size() + 1, '\0');
  double toNarrowRoomy = best(runs, [&] {
    if (!WCharToMByte(wide.data(), roomy.data(), static_cast<unsigned>(roomy.size())))
      std::puts("WCharToMByte failed");
  });
  double toNarrow = best(runs, [&] {
    if (!WCharToMByte(wide.data(), narrow.data(), static_cast<unsigned>(narrow.size())))
      std::puts("WCharToMByte failed");
  });
  iconv_t toN = iconv_open("GBK", "WCHAR_T");
  double toNarrowIconv = best(runs, [&] {
    char* in = reinterpret_cast<char*>(wide.data());
    size_t inLeft = (units + 1) * sizeof(wchar_t);
    char* out = narrowIconv.data();
    size_t outLeft = narrowIconv.size();
    iconv(toN, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toN, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) std::puts("iconv failed");
  });
  iconv_close(toN);
  // Also checks the round trip: the GBK made from the wide text must match the original bytes.
  if (narrow != narrowIconv || narrow.compare(0, text.size(), text) != 0) std::puts("narrow texts disagree");
  report("WCharToMByte (wide -> GBK), capacity 2 bytes a character", text.size(), toNarrowRoomy,
         {{"iconv WCHAR_T -> GBK", toNarrowIconv}});
  report("WCharToMByte (wide -> GBK), capacity exactly the result", text.size(), toNarrow,
         {{"iconv WCHAR_T -> GBK", toNarrowIconv}});
}

void benchRegex(const std::string& text) {
  const char* pattern = "[0-9]+\\.[0-9]+";
  KvLib::KStringList ours;
  double t1 = best(runs, [&] {
    // Clearing in each run keeps one run's matches from piling onto the last's.
    ours.clear();
    KRegexSearchA(text.c_str(), pattern, ours, nullptr, 0);
  });
  std::vector<std::string> peer;
  double t2 = best(runs, [&] {
    peer.clear();
    // The pattern is compiled inside the timed run, as KRegexSearchA is handed the pattern text on
    // each call.
    boost::regex re(pattern);
    for (boost::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
      peer.push_back(it->str());
  });
  if (ours.size() != peer.size()) std::printf("match counts disagree: %zu / %zu\n", ours.size(), peer.size());
  report("KRegexSearchA (\"[0-9]+\\.[0-9]+\", double-byte model)", text.size(), t1,
         {{"boost::regex on the bytes", t2}});
  // Above 1 means the double-byte model takes longer than matching the raw bytes.
  std::printf("  cost of the double-byte model: %.2fx the time of matching the bytes\n", t1 / t2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) megabytes = std::strtoul(argv[1], nullptr, 10);
  if (argc > 2) runs = std::atoi(argv[2]);
  // Megabytes shift to bytes: the default 100 asks for 104857600 bytes of text.
  std::string text = makeText(megabytes << 20);
  std::printf("input: %zu bytes of mixed ASCII and GBK text; best processor time of %d runs\n", text.size(),
              runs);
  benchSplit(text);
  benchReplace(text);
  benchConvert(text);
  benchRegex(text);
  return 0;
}
