// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The cores a long run takes under a CPU quota: the control group files as containers,
// systemd units and hand-made groups leave them, in a folder that stands for "/".
#include "platform/rtl/usablecores.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using Files = QMap<QString, QString>;
Q_DECLARE_METATYPE(Files)

class TestLongRunCores : public QObject {
    Q_OBJECT
private slots:
    void quotaIsACoreCount_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<int>("cores");

        const QString v2Group = QStringLiteral("0::/user.slice/kugra.scope\n");
        const QString v2Leaf = QStringLiteral("sys/fs/cgroup/user.slice/kugra.scope/cpu.max");
        const QString v2Parent = QStringLiteral("sys/fs/cgroup/user.slice/cpu.max");
        const QString proc = QStringLiteral("proc/self/cgroup");
        QTest::newRow("v2, two CPUs") << Files{{proc, v2Group}, {v2Leaf, "200000 100000\n"}} << 2;
        QTest::newRow("v2, one and a half CPUs take two") << Files{{proc, v2Group}, {v2Leaf, "150000 100000\n"}} << 2;
        QTest::newRow("v2, half a CPU takes one") << Files{{proc, v2Group}, {v2Leaf, "50000 100000\n"}} << 1;
        QTest::newRow("v2, no quota") << Files{{proc, v2Group}, {v2Leaf, "max 100000\n"}} << 0;
        QTest::newRow("v2, the parent's quota binds")
            << Files{{proc, v2Group}, {v2Leaf, "max 100000\n"}, {v2Parent, "300000 100000\n"}} << 3;
        QTest::newRow("v2, the tighter of group and parent")
            << Files{{proc, v2Group}, {v2Leaf, "400000 100000\n"}, {v2Parent, "800000 100000\n"}} << 4;
        QTest::newRow("v2 in a container, its group the mount's root")
            << Files{{proc, "0::/\n"}, {"sys/fs/cgroup/cpu.max", "300000 100000\n"}} << 3;
        QTest::newRow("v2 beside v1, under unified")
            << Files{{proc, "1:name=systemd:/\n0::/app\n"}, {"sys/fs/cgroup/unified/app/cpu.max", "200000 100000\n"}}
            << 2;
        QTest::newRow("v2, unreadable") << Files{{proc, v2Group}, {v2Leaf, "viel 100000\n"}} << 0;
        QTest::newRow("v2, period 0") << Files{{proc, v2Group}, {v2Leaf, "200000 0\n"}} << 0;

        const QString v1Group = QStringLiteral("12:cpu,cpuacct:/docker/abc\n4:memory:/docker/abc\n");
        QTest::newRow("v1, cpu,cpuacct") << Files{{proc, v1Group},
                                                  {"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "200000\n"},
                                                  {"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us",
                                                   "100000\n"}}
                                         << 2;
        QTest::newRow("v1, cpu alone") << Files{{proc, "3:cpu:/kugra\n"},
                                                {"sys/fs/cgroup/cpu/kugra/cpu.cfs_quota_us", "250000\n"},
                                                {"sys/fs/cgroup/cpu/kugra/cpu.cfs_period_us", "100000\n"}}
                                       << 3;
        QTest::newRow("v1, no quota") << Files{{proc, "3:cpu:/kugra\n"},
                                               {"sys/fs/cgroup/cpu/kugra/cpu.cfs_quota_us", "-1\n"},
                                               {"sys/fs/cgroup/cpu/kugra/cpu.cfs_period_us", "100000\n"}}
                                      << 0;
        QTest::newRow("v1, cpuacct is not cpu") << Files{{proc, "3:cpuacct:/kugra\n"},
                                                         {"sys/fs/cgroup/cpuacct/kugra/cpu.cfs_quota_us", "200000\n"},
                                                         {"sys/fs/cgroup/cpuacct/kugra/cpu.cfs_period_us", "100000\n"}}
                                                << 0;
        QTest::newRow("v1 in a container that sees its group at the root")
            << Files{{proc, "3:cpu:/docker/abc\n"},
                     {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "100000\n"},
                     {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}}
            << 1;
        QTest::newRow("v1 and v2 both: the tighter") << Files{{proc, "3:cpu:/a\n0::/b\n"},
                                                              {"sys/fs/cgroup/cpu/a/cpu.cfs_quota_us", "500000\n"},
                                                              {"sys/fs/cgroup/cpu/a/cpu.cfs_period_us", "100000\n"},
                                                              {"sys/fs/cgroup/unified/b/cpu.max", "200000 100000\n"}}
                                                     << 2;
        QTest::newRow("no control groups") << Files{} << 0;
        QTest::newRow("a group without files") << Files{{proc, v2Group}} << 0;
    }
    void quotaIsACoreCount()
    {
        QFETCH(Files, files);
        QFETCH(int, cores);
        QTemporaryDir root;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = root.filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value().toUtf8());
        }
        QCOMPARE(cgroupQuotaCores(root.path().toStdString()), cores);
    }
};

QTEST_GUILESS_MAIN(TestLongRunCores)
#include "test_longruncores.moc"
