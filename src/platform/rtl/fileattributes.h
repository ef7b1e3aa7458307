// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Gives the file open as `to` exactly the extended attributes of the file at `from` (not
// following a link): the POSIX ACLs (system.posix_acl_access), security labels (security.*),
// the player's own (user.*), and whatever else the file system keeps; and removes those it
// has that `from` has not (an ACL it took from its folder's default ACL, say). A file system
// without extended attributes has none to copy. Returns 0 or the errno of the failed call.
int copyExtendedAttributes(const QByteArray &from, int to);
