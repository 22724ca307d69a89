// Initialisation and finalisation lists, and the version texts.
#include "kvlib/lifecycle.h"

#include <algorithm>
#include <vector>

namespace {

using InitFn = bool (*)();
using FiniFn = void (*)();

// Created on first use, so that registrations from static objects of any module find them whatever
// the order of static initialisation.
std::vector<InitFn>& Inits() {
  static auto* list = new std::vector<InitFn>;
  return *list;
}
std::vector<FiniFn>& Finis() {
  static auto* list = new std::vector<FiniFn>;
  return *list;
}
bool g_initialised = false;

template <typename Fn>
void Register(std::vector<Fn>& list, Fn fn, bool add) {
  if (!fn) return;
  auto it = std::find(list.begin(), list.end(), fn);
  if (add && it == list.end()) list.push_back(fn);
  if (!add && it != list.end()) list.erase(it);
}

}  // namespace

namespace KvLib {

Initialization::Initialization(bool (*fn)(), bool add) { Register(Inits(), fn, add); }
Initialization::~Initialization() = default;

Finalization::Finalization(void (*fn)(), bool add) { Register(Finis(), fn, add); }
Finalization::~Finalization() = default;

}  // namespace KvLib

bool KvLibInit(void) {
  if (g_initialised) return true;
  // A copy: an initialiser may register or remove others while the list is run.
  std::vector<InitFn> run = Inits();
  for (InitFn fn : run)
    if (!fn()) return false;
  g_initialised = true;
  return true;
}

void KvLibTerminate(void) {
  if (!g_initialised) return;
  Inits().clear();
  std::vector<FiniFn> run = Finis();
  for (FiniFn fn : run) fn();
  Finis().clear();
  g_initialised = false;
}

const char* DllVersion(void) { return "1.3.0.0"; }

const char* DllDate(void) { return "Jul 23 2012"; }

const char* DllAbout(void) {
  return "KvLib100 utility library (Ascii)\r\n"
         "Text, files, configuration and system helpers\r\n"
         "Corvane software development\r\n"
         "Jul 23 2012\r\n";
}
