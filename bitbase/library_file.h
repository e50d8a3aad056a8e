// Checks the bitbase library's file before the dynamic loader maps it.
#pragma once

// True when the file is a regular file holding a shared object of this build's word
// size and machine whose every segment lies inside the file. The loader maps segments
// past the end of a cut file and dies of SIGBUS touching them; a FIFO would block it.
bool library_file_is_whole(const char* path);
