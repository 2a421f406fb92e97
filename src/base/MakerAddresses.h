#pragma once

namespace sundrask {

// The maker's pages on the web.
inline constexpr auto MakerHomePageAddress = "https://www.halvorn.example/";
inline constexpr auto MakerContactPageAddress = "https://www.halvorn.example/contact/";

} // namespace sundrask
