// The plug-in's one export.
#define STEELFOLIO_API extern "C" __attribute__((visibility("default")))

STEELFOLIO_API void ShowSteelfolio() {}
