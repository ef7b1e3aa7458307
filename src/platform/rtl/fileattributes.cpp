// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/fileattributes.h"

#include "platform/rtl/systemcalls.h"

#include <QList>

#include <cerrno>
#include <optional>

namespace {

// What an extended-attribute call gives, or the errno: its size is asked first, and the
// value may grow in between, which the call reports as ERANGE.
template<class Get>
std::optional<QByteArray> sizedValue(Get &&get, int &error)
{
    for (;;) {
        const ssize_t size = retrying([&] { return get(nullptr, 0); });
        if (size < 0) {
            error = errno;
            return std::nullopt;
        }
        if (size == 0)
            return QByteArray();
        QByteArray value(size, '\0');
        const ssize_t got = retrying([&] { return get(value.data(), size_t(value.size())); });
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0) {
            error = errno;
            return std::nullopt;
        }
        value.truncate(got);
        return value;
    }
}

// The names a list call gives; none on a file system without extended attributes.
template<class List>
std::optional<QList<QByteArray>> attributeNames(List &&list, int &error)
{
    const std::optional<QByteArray> names = sizedValue(list, error);
    if (!names)
        return error == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
    QList<QByteArray> result = names->split('\0');
    result.removeAll(QByteArray());
    return result;
}

std::optional<QByteArray> attributeValue(const QByteArray &path, const QByteArray &name, int &error)
{
    return sizedValue(
        [&](void *value, size_t size) { return sys().lgetxattr(path.constData(), name.constData(), value, size); },
        error);
}

} // namespace

int copyExtendedAttributes(const QByteArray &from, int to)
{
    int error = 0;
    const auto wanted = attributeNames(
        [&](char *names, size_t size) { return sys().llistxattr(from.constData(), names, size); }, error);
    if (!wanted)
        return error;
    const auto present = attributeNames([&](char *names, size_t size) { return sys().flistxattr(to, names, size); },
                                        error);
    if (!present)
        return error;
    for (const QByteArray &name : *present) {
        if (!wanted->contains(name) && retrying([&] { return sys().fremovexattr(to, name.constData()); }) != 0
            && errno != ENODATA)
            return errno;
    }
    for (const QByteArray &name : *wanted) {
        const std::optional<QByteArray> value = attributeValue(from, name, error);
        if (!value)
            return error;
        if (retrying(
                [&] { return sys().fsetxattr(to, name.constData(), value->constData(), size_t(value->size()), 0); })
            != 0)
            return errno;
    }
    return 0;
}
