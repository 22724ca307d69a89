// The former name of kvplat/jet_page0.h, kept while the data-access layer still includes it.
#pragma once

#include <kvplat/jet_page0.h>
