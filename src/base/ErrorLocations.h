/*
 * Fixed place names for the error box, one per trapped procedure, each ending in a blank. Changing
 * a string changes what the box reports for that procedure.
 */
#pragma once

namespace sundrask {

// The place names the error box reports, one per trapped procedure.
namespace ErrorLocation {
inline constexpr auto StartUp = "in Tessivo2021/08/31.Form1.Form_Load ";
inline constexpr auto Closing = "in Tessivo2021/08/31.Form1.Form_QueryUnload ";
inline constexpr auto Help = "in Tessivo2021/08/31.Form1.PushButton9_Click ";
inline constexpr auto LoadSamples = "in Tessivo2021/08/31.Form1.PushButton3_Click ";
inline constexpr auto ResolvedListRebuild = "in Tessivo2021/08/31.Main.CorrelateListviewsWrapper ";
// The folder walk's name begins differently from the others. Each string is reported exactly as it
// stands.
inline constexpr auto FolderWalk = "in VarnockTitle2021/08/31.AddFolder.GetSubDirectories2016 ";
inline constexpr auto AddFiles = "in Tessivo2021/08/31.Form1.PushButton5_Click ";
inline constexpr auto AddAllFilesInFolder = "in Tessivo2021/08/31.Form1.PushButton2_Click ";
inline constexpr auto AddFolder = "in Tessivo2021/08/31.Form1.PushButton15_Click ";
inline constexpr auto AddSubfolders = "in Tessivo2021/08/31.Form1.PushButton21_Click ";
inline constexpr auto ClearFilesList = "in Tessivo2021/08/31.Form1.PushButton11_Click ";
inline constexpr auto ClearFoldersList = "in Tessivo2021/08/31.Form1.PushButton10_Click ";
inline constexpr auto StartCounting = "in Tessivo2021/08/31.Form1.PushButton1_Click ";
inline constexpr auto CountTime = "in Tessivo2021/08/31.Main.strCountTime ";
inline constexpr auto CopyToClipboard = "in Tessivo2021/08/31.Form1.PushButton4_Click ";
inline constexpr auto SaveAsTextFile = "in Tessivo2021/08/31.Form1.PushButton6_Click ";
} // namespace ErrorLocation

} // namespace sundrask
