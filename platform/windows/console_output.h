// The console's view of a program's output.
#pragma once

// A console shows the bytes a program writes in its output code page, the
// machine's OEM code page (866 on a Russian one) unless told otherwise. Tells
// it to take them as UTF-8, the program's own encoding. Output to a pipe or a
// file is not converted either way: it stays UTF-8.
void SendUtf8ToConsole();
