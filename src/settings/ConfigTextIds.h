#pragma once
// Language text ids of the configuration manager and of the option dialogs.
#include <cstdint>

namespace settings {

// The configuration manager: button, pages, caption, tree nodes, edition line.
inline constexpr uint32_t kTextConfigProperties = 25000;
inline constexpr uint32_t kTextConfigAboutPage = 25001;
inline constexpr uint32_t kTextConfigTreePage = 25002;
inline constexpr uint32_t kTextConfigCaption = 25003;
inline constexpr uint32_t kTextConfigUsers = 25004;
inline constexpr uint32_t kTextConfigMachines = 25005;
inline constexpr uint32_t kTextConfigProtocols = 25006;
inline constexpr uint32_t kTextConfigLanguage = 25007;
inline constexpr uint32_t kTextConfigFolders = 25008;
inline constexpr uint32_t kTextConfigSpelling = 25009;
inline constexpr uint32_t kTextConfigPrinter = 25010;
inline constexpr uint32_t kTextConfigMarker = 25011;
inline constexpr uint32_t kTextConfigEdition = 25050;
inline constexpr uint32_t kTextConfigReset = 41240;

// The main window's Options menu items of these dialogs.
inline constexpr uint32_t kTextMenuConfiguration = 41241;
inline constexpr uint32_t kTextMenuDisplay = 41242;
inline constexpr uint32_t kTextMenuEditor = 41243;
// The laser parameter dialog's caption, also its menu item.
inline constexpr uint32_t kTextMenuLaserParameters = 41574;

} // namespace settings
