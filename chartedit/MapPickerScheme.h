#pragma once
// The URL scheme under which the map page and the map folder are served. It
// must be registered once, before the QApplication exists (program and test
// mains call RegisterMapScheme first).

namespace MapPicker {

inline constexpr const char* kMapScheme = "qvmapa";
inline constexpr const char* kMapHost = "mapa";

void RegisterMapScheme();

}  // namespace MapPicker
