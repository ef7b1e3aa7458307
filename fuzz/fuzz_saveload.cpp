// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as "Save.dat" through the real reader. The outcome must be what an
// independent model of the reader predicts: a load, or exactly one conversion error
// naming the failing line as read. A load followed by a save writes the canonical nine
// lines, and loading those again gives the same state.

#include "game/savefile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

#include <QByteArray>
#include <QString>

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

// The nine texts as the reader should take them.
std::array<QString, Lines> modelLines(const uint8_t *data, size_t size)
{
    size_t end = 0;
    while (end < size && data[end] != 26)
        ++end;
    std::array<QString, Lines> texts;
    size_t at = 0;
    for (QString &text : texts) {
        while (text.size() < LineLength && at < end && data[at] != 13)
            text += QChar(codePage[data[at++]]);
        while (at < end && data[at] != 13)
            ++at;
        if (at < end)
            ++at;
        if (at < end && data[at] == 10)
            ++at;
    }
    return texts;
}

std::optional<int64_t> modelNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0'); // at most ten digits: no overflow
    }
    return negative ? -value : value;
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
        const std::optional<int64_t> value = modelNumber(texts[std::size_t(line)]);
        const int64_t low = INT32_MIN, high = line == 0 ? INT32_MAX : int64_t(UINT32_MAX);
        if (!value || *value < low || *value > high) {
            state.error = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(texts[std::size_t(line)]);
            return state;
        }
        if (line == 0)
            state.balance = qint32(*value);
        else
            state.statistics[line] = quint32(*value);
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
