// Holds a file open with no sharing until it is ended, as another program on a station can, and
// says "held" on its standard output once it does.
//   hold_file PATH

#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    Sleep(60000);
    CloseHandle(file);
    return 0;
}
