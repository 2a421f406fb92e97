#pragma once

namespace sundrask {

class Platform;

// "Help": one message naming the maker's contact page.
void showHelp(Platform& platform);

} // namespace sundrask
