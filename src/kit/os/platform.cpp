// platform.cpp -- the Windows differences; on other systems each call is the plain one.
#include "kit/os/platform.h"

#include <csignal>
#include <string>

#ifdef _WIN32
#include <windows.h> // before the other Windows headers, which need its types

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <vector>
#endif

namespace kit {

std::filesystem::path PathFromUtf8(const char* text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text)));
}

#ifdef _WIN32

namespace {

std::string Narrow(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::wstring Widen(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(std::size_t(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.resize(out.size() - 1);
    return out;
}

struct Arguments { // for the whole run: argv points into it
    std::vector<std::string> text;
    std::vector<char*> pointers;
};
Arguments arguments;

std::wstring messageFile; // where output goes when there is no console, shown at exit

bool HasStdHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void ShowMessages() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::string text;
    if (std::FILE* file = _wfopen(messageFile.c_str(), L"rb")) {
        char buffer[4096];
        const std::size_t length = std::fread(buffer, 1, sizeof buffer, file);
        text.assign(buffer, length);
        std::fclose(file);
    }
    std::fclose(stdout);
    std::fclose(stderr);
    DeleteFileW(messageFile.c_str());
    if (!text.empty()) {
        MessageBoxW(nullptr, Widen(text).c_str(), L"ZORBATHEX", MB_OK | MB_ICONINFORMATION);
    }
}

// A window program has no console: use the one it was started from, else collect what it prints
// (the help, an error) and show it in a message box at exit.
void ConnectOutput() {
    if (HasStdHandle(STD_OUTPUT_HANDLE) || HasStdHandle(STD_ERROR_HANDLE)) {
        return; // output redirected, or started as a console program
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        return;
    }
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"zbx", 0, name) == 0) {
        return;
    }
    messageFile = name;
    if (_wfreopen(name, L"w", stdout) == nullptr || _wfreopen(name, L"a", stderr) == nullptr) {
        return;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::atexit(ShowMessages);
}

} // namespace

void PreparePlatform(int& argc, char**& argv) {
    ConnectOutput();
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        arguments.text.push_back(Narrow(wide[i]));
    }
    LocalFree(wide);
    for (std::string& argument : arguments.text) {
        arguments.pointers.push_back(argument.data());
    }
    arguments.pointers.push_back(nullptr);
    argc = count;
    argv = arguments.pointers.data();
}

std::FILE* OpenUtf8(const char* path, const char* mode) {
    return _wfopen(PathFromUtf8(path).c_str(), Widen(mode).c_str());
}

void SetBinary(std::FILE* file) {
    _setmode(_fileno(file), _O_BINARY);
}

void HandleSignals() {}

StopSignalsEndAtOnce::StopSignalsEndAtOnce() = default;
StopSignalsEndAtOnce::~StopSignalsEndAtOnce() = default;

#else

namespace {

void HangUp(int) {
    std::raise(SIGTERM);
}

} // namespace

void HandleSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, HangUp);
}

StopSignalsEndAtOnce::StopSignalsEndAtOnce()
    : term_(std::signal(SIGTERM, SIG_DFL)), interrupt_(std::signal(SIGINT, SIG_DFL)) {}

StopSignalsEndAtOnce::~StopSignalsEndAtOnce() {
    std::signal(SIGTERM, term_ == SIG_ERR ? SIG_DFL : term_);
    std::signal(SIGINT, interrupt_ == SIG_ERR ? SIG_DFL : interrupt_);
}

void PreparePlatform(int&, char**&) {}

std::FILE* OpenUtf8(const char* path, const char* mode) {
    return std::fopen(path, mode);
}

void SetBinary(std::FILE*) {}

#endif

} // namespace kit
