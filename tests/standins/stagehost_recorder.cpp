// Stands in for the game runtime: writes what it was started with to the file named by
// ZVN_TEST_STAGEHOST_RECORD and exits. The record is written to a temporary name and
// renamed, so a test that sees the file sees all of it:
//   cwd=<working folder>
//   NDS_3D_RENDERER=<value>        or "NDS_3D_RENDERER unset"
//   argc=<count>
//   one line per element of the argument vector, argument 0 first
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* record = std::getenv("ZVN_TEST_STAGEHOST_RECORD");
    if (!record || !*record) return 2;
    std::string text;
    char cwd[4096];
    text += "cwd=";
    text += getcwd(cwd, sizeof cwd) ? cwd : "?";
    text += '\n';
    const char* renderer = std::getenv("NDS_3D_RENDERER");
    text += renderer ? std::string("NDS_3D_RENDERER=") + renderer : std::string("NDS_3D_RENDERER unset");
    text += '\n';
    text += "argc=" + std::to_string(argc) + '\n';
    for (int i = 0; i < argc; ++i) {
        text += argv[i];
        text += '\n';
    }
    std::string temp = std::string(record) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 3;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), record) != 0) return 4;
    return 0;
}
