// Installing the new block in front of the old news: the temporary files'
// names, the checks before anything is composed, and StoreNewsBlock.
#pragma once
#include "platform/platform.h"
#include "screen/run_state.h"

namespace yarchrn {

enum class BlockVariant { Editor, Import };

// The temporary files, in the current directory: the saved old news and the
// new block.
inline const Text kOldNewsCopy = "Nws.Tmp";
inline const Text kNewBlock = "Nws2.Tmp";

// Fatal when the news could not be installed: the current directory must
// take new files ("Nws.Tmp", "Nws2.Tmp"), the news file must be named, be
// none of them, be reached through no link another user may change, and be
// replaceable (see ReplaceProblem), be one that whoever chose its name may
// use so (ChoiceProblem), and the lock files must be usable. Run before
// anything is typed or read; says at once when another run holds the lock.
void CheckStorePlaces(Platform& platform, const Settings& settings);

// Under the lock of the current directory and the news file's (lock.h),
// saves the old news to "Nws.Tmp", writes the block to "Nws2.Tmp", joins the
// two into the news file, deletes the temporary files and ends the run. A
// lock not had in time is fatal (main then keeps the typed news).
// With -D (ReplaceOldNews) nothing is saved and the block alone replaces the
// news file.
[[noreturn]] void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant);

// Where the typed news went when the run ended without installing it.
struct KeptNews {
  bool typed = false;  // there was typed news, not installed, to keep
  std::string file;    // the kept file, absolute; empty when no place took it
};

// Keeps the typed news in a text file that -F takes: the title, then the
// form's ten lines, UTF-8, each ending in CR LF. It goes in the current
// directory; where that cannot take a new file (or the text), in the news
// file's directory, then in $HOME; as yarchrn-typed-news.txt, or -2, -3, ...
// when the name is taken. Made as a new file only (never through a link,
// never over anything), the runner's alone (mode 0600). Nothing is kept
// for -F (its text is a file already), when nothing was typed (an empty
// title, blank lines) or once the news is installed. Called from main, once
// the run has unwound.
KeptNews KeepTypedNews(const RunState& run);

// The words for the sysop: "the typed news is kept in <file>: run again with
// -F<file>", or that it could not be kept.
std::string KeptNewsNote(const KeptNews& kept);

}  // namespace yarchrn
