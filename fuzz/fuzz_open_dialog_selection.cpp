// The open dialog's chosen paths, split into a shared folder and names and joined again: every
// chosen file comes back, in order, as its own path (separators collapsed as everywhere else).
#include "FuzzInput.h"

#include "collection/NormalizePath.h"
#include "collection/OpenDialogSelection.h"

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList chosen = textsSeparatedByNul(data, size); // at least one, as the dialog
    const OpenDialogSelection selection = splitOpenDialogSelection(chosen);
    const QStringList paths = selection.paths();

    FUZZ_CHECK(paths.size() == chosen.size());
    FUZZ_CHECK(selection.resultTextLength() >= 0);
    if (chosen.size() == 1) {
        FUZZ_CHECK(selection.isSingleFile() && paths == chosen);
        return 0;
    }
    FUZZ_CHECK(selection.names.size() == chosen.size());
    for (qsizetype i = 0; i < chosen.size(); ++i)
        FUZZ_CHECK(paths[i] == normalizePath(chosen[i]));
    return 0;
}
