// The programs' DLL search: the system directory only.
//
// Windows looks for a DLL named without a path in the program's own folder
// first, so a DLL put beside a downloaded program would run in it. Before the
// program's own start-up code runs (while the C runtime starts, ahead of every
// static object), the process's default search is cut down to the system
// directory: what the program, and the system's DLLs on its behalf, load later
// comes from there. The DLLs the program imports are the system's known DLLs
// and the side-by-side common controls, which the loader finds there already.
#include <windows.h>

namespace {

__attribute__((constructor(101))) void SearchDllsInTheSystemDirectoryOnly() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace
