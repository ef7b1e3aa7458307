// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as "Save.dat" through the real reader. The outcome must be what an
// independent model of the reader predicts: a load, or exactly one conversion error
// naming the failing line as read. A load followed by a save writes the canonical nine
// lines, and loading those again gives the same state.

#include "game/savefile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "platform/rtl/uint128.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

namespace {

constexpr int Lines = 9;
constexpr int LineLength = 10;

// Windows-1252 as the C library's converter knows it; the five bytes it leaves
// undefined stand for the C1 code points of the same number.
std::array<char16_t, 256> codePage;

void buildCodePage()
{
    iconv_t converter = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (converter == iconv_t(-1))
        std::abort();
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        char16_t out = 0;
        char *inPointer = &in;
        char *outPointer = reinterpret_cast<char *>(&out);
        size_t inLeft = 1, outLeft = sizeof out;
        codePage[std::size_t(byte)] = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1)
            ? char16_t(byte)
            : out;
    }
    iconv_close(converter);
}

// A line's text as the reader takes it: sign, then the magnitude of its digits.
struct ModelNumber {
    bool negative = false;
    UInt128 magnitude = 0; // held at 2^64 once beyond 2^64 - 1
};

std::optional<ModelNumber> modelNumber(const QString &text)
{
    constexpr UInt128 beyond = UInt128(1) << 64;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    ModelNumber number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number.negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        number.magnitude = std::min(beyond, number.magnitude * 10 + (text[i].unicode() - u'0'));
    }
    return number;
}

// The nine texts as the reader should take them: ten characters of each line, and for
// a counter whose ten are a number without a minus sign, the digits right after them.
std::array<QString, Lines> modelLines(const uint8_t *data, size_t size)
{
    size_t end = 0;
    while (end < size && data[end] != 26)
        ++end;
    std::array<QString, Lines> texts;
    size_t at = 0;
    for (int line = 0; line < Lines; ++line) {
        QString &text = texts[std::size_t(line)];
        while (text.size() < LineLength && at < end && data[at] != 13)
            text += QChar(codePage[data[at++]]);
        const std::optional<ModelNumber> start = modelNumber(text);
        if (line > 0 && start && !start->negative) {
            while (at < end && data[at] >= '0' && data[at] <= '9')
                text += QChar(char16_t(data[at++]));
        }
        while (at < end && data[at] != 13)
            ++at;
        if (at < end)
            ++at;
        if (at < end && data[at] == 10)
            ++at;
    }
    return texts;
}

struct State {
    qint32 balance = 1000;
    GameStatistics statistics;
    QString error; // empty after a load
};

State model(const uint8_t *data, size_t size)
{
    State state;
    const auto texts = modelLines(data, size);
    for (int line = 0; line < Lines; ++line) {
        const QString &text = texts[std::size_t(line)];
        const std::optional<ModelNumber> number = modelNumber(text);
        // The balance from -2^31 to 2^31 - 1; a counter up to 2^64 - 1, or negative down to
        // -2^31 and then taken modulo 2^32.
        const UInt128 highest = line == 0 ? (number && number->negative ? 1U << 31 : (1U << 31) - 1)
                                          : (number && number->negative ? 1U << 31 : UINT64_MAX);
        if (!number || number->magnitude > highest) {
            state.error = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
            return state;
        }
        const auto magnitude = uint64_t(number->magnitude);
        if (line == 0)
            state.balance = qint32(number->negative ? -int64_t(magnitude) : int64_t(magnitude));
        else
            state.statistics[line] = number->negative ? uint32_t(0U - uint32_t(magnitude)) : magnitude;
    }
    return state;
}

State load()
{
    State state;
    TextFile file;
    int outcomes = 0;
    try {
        readSaveFile(file, state.balance, state.statistics);
    } catch (const EConvertError &error) {
        state.error = error.message();
        ++outcomes;
    } catch (const EInOutError &error) {
        std::fprintf(stderr, "file error: %s\n", qPrintable(error.message()));
        std::abort();
    }
    if (outcomes > 1 || file.isOpen())
        std::abort();
    return state;
}

QByteArray canonical(const State &state)
{
    QByteArray bytes = QByteArray::number(state.balance) + "\r\n";
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        bytes += QByteArray::number(state.statistics[index]) + "\r\n";
    return bytes;
}

QByteArray fileContent()
{
    QByteArray bytes;
    const int fd = ::open("Save.dat", O_RDONLY);
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    buildCodePage();
    // In memory where possible: each run syncs its save, and a disk makes that slow.
    char folder[] = "/dev/shm/kugra-fuzz-XXXXXX";
    char fallback[] = "/tmp/kugra-fuzz-XXXXXX";
    const char *made = ::mkdtemp(folder);
    if (!made)
        made = ::mkdtemp(fallback);
    if (!made || ::chdir(made) != 0)
        std::abort();
    static const std::string folderMade = made;
    std::atexit([] {
        ::unlink((folderMade + "/Save.dat").c_str());
        ::rmdir(folderMade.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = ::open("Save.dat", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    check(fd >= 0 && ::write(fd, data, size) == ssize_t(size) && ::close(fd) == 0, "writing the input");

    const State expected = model(data, size);
    const State loaded = load();
    check(loaded.error == expected.error, "the load's outcome");
    check(loaded.balance == expected.balance && loaded.statistics == expected.statistics, "the values read");
    if (!loaded.error.isEmpty())
        return 0;

    TextFile file;
    writeSaveFile(file, loaded.balance, loaded.statistics);
    check(fileContent() == canonical(loaded), "the saved file");
    const State again = load();
    check(again.error.isEmpty() && again.balance == loaded.balance && again.statistics == loaded.statistics,
          "the state loaded back");
    return 0;
}
