// AbilityCardsVersionCheck.exe: reads the version resource of a DLL the way
// Windows' file properties do (version.dll), and checks it against the
// version the build was made from.
//
//   AbilityCardsVersionCheck.exe AbilityCards.asi 1.0.0
//
// Checks that the fixed file and product versions are 1.0.0.0, that the
// resource has US English Unicode strings, that FileVersion and
// ProductVersion there are "1.0.0", InternalName and OriginalFilename
// "AbilityCards.asi", ProductName "Ability Cards", and that FileDescription
// and LegalCopyright are there. Only this program uses version.dll; the
// plug-in itself never imports it.
//
// Exit status: 0 when everything holds; 1 when anything differs (each one is
// printed); 2 for bad arguments or a file without a version resource.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

std::wstring widen(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], size, nullptr, nullptr);
    return text;
}

// One string of the US English Unicode string table; empty when missing.
std::wstring versionString(const std::vector<BYTE>& info, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"";
    return static_cast<const wchar_t*>(value);
}

void expectString(const std::vector<BYTE>& info, const wchar_t* name, const std::wstring& expected) {
    const std::wstring found = versionString(info, name);
    std::printf("  %-16s %s\n", narrow(name).c_str(), narrow(found).c_str());
    if (found != expected) {
        std::printf("FAILED: %s is \"%s\", expected \"%s\"\n", narrow(name).c_str(), narrow(found).c_str(),
                    narrow(expected).c_str());
        ++g_failures;
    }
}

void expectPresent(const std::vector<BYTE>& info, const wchar_t* name) {
    const std::wstring found = versionString(info, name);
    std::printf("  %-16s %s\n", narrow(name).c_str(), narrow(found).c_str());
    if (found.empty()) {
        std::printf("FAILED: no %s\n", narrow(name).c_str());
        ++g_failures;
    }
}

void expectNumber(const char* what, DWORD most, DWORD least, const unsigned expected[4]) {
    const unsigned found[4] = {HIWORD(most), LOWORD(most), HIWORD(least), LOWORD(least)};
    std::printf("  %-16s %u.%u.%u.%u\n", what, found[0], found[1], found[2], found[3]);
    for (int i = 0; i < 4; ++i) {
        if (found[i] != expected[i]) {
            std::printf("FAILED: %s is %u.%u.%u.%u, expected %u.%u.%u.%u\n", what, found[0], found[1], found[2],
                        found[3], expected[0], expected[1], expected[2], expected[3]);
            ++g_failures;
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned version[4] = {0, 0, 0, 0};
    if (argc != 3 || std::sscanf(argv[2], "%u.%u.%u", &version[0], &version[1], &version[2]) != 3) {
        std::printf("usage: %s AbilityCards.asi MAJOR.MINOR.PATCH\n",
                    argc > 0 ? argv[0] : "AbilityCardsVersionCheck.exe");
        return 2;
    }
    const std::wstring file = widen(argv[1]);
    const std::wstring expectedVersion = widen(argv[2]);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, info.data())) {
        std::printf("%s has no version resource: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    std::printf("version resource of %s:\n", argv[1]);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) ||
        fixedLength < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
        std::printf("FAILED: no fixed version information\n");
        ++g_failures;
    } else {
        expectNumber("file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS, version);
        expectNumber("product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS, version);
    }

    expectString(info, L"FileVersion", expectedVersion);
    expectString(info, L"ProductVersion", expectedVersion);
    expectString(info, L"ProductName", L"Ability Cards");
    expectString(info, L"InternalName", L"AbilityCards.asi");
    expectString(info, L"OriginalFilename", L"AbilityCards.asi");
    expectPresent(info, L"FileDescription");
    expectPresent(info, L"LegalCopyright");
    return g_failures == 0 ? 0 : 1;
}
