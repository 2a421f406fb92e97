/*
 * Passes the prompt and starting folder straight to the platform's folder picker.
 */
#include "collection/BrowseForFolder.h"

#include "base/Platform.h"

namespace sundrask {

QString pickFolder(Platform& platform, const QString& prompt, const QString& initialFolder) {
    return platform.browseForFolder(prompt, initialFolder);
}

} // namespace sundrask
