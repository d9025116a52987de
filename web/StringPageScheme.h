// The browser's own scheme for pages shown from a string that are too large for a
// data: address. Its addresses name pages the browser keeps in memory; nothing else
// is served under it.
#pragma once

inline constexpr char StringPageSchemeName[] = "kestova-page";
