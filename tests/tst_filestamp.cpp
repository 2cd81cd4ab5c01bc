// Whether a source is unchanged: every part of its stamp counts on its own,
// and the inode number only where the file system keeps it.

#include "filestamp.h"

#include <QTest>

class TestFileStamp : public QObject
{
    Q_OBJECT

private slots:
    void eachPartCounts_data();
    void eachPartCounts();
};

void TestFileStamp::eachPartCounts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("numbersKept");
    QTest::addColumn<bool>("matches");

    QTest::newRow("nothing") << "" << true << true;
    QTest::newRow("size") << "size" << true << false;
    QTest::newRow("time of modification") << "modified" << true << false;
    QTest::newRow("time of change") << "changed" << true << false;
    QTest::newRow("device") << "device" << true << false;
    QTest::newRow("inode") << "inode" << true << false;
    // FUSE, FAT, exFAT: a file nobody held open comes back with another number.
    QTest::newRow("inode, numbers not kept") << "inode" << false << true;
    QTest::newRow("size, numbers not kept") << "size" << false << false;
    QTest::newRow("time of change, numbers not kept") << "changed" << false << false;
}

void TestFileStamp::eachPartCounts()
{
    QFETCH(QString, part);
    QFETCH(bool, numbersKept);
    QFETCH(bool, matches);

    FileStamp before;
    before.id = { 2049, 1234, numbersKept };
    before.size = 1000044;
    before.modifiedNs = 1000000000000000000;
    before.changedNs = 1000000000500000000;
    FileStamp after = before;
    if (part == "size")
        after.size += 1;
    else if (part == "modified")
        after.modifiedNs += 1;
    else if (part == "changed")
        after.changedNs += 1;
    else if (part == "device")
        after.id.device += 1;
    else if (part == "inode")
        after.id.inode += 1;

    QCOMPARE(after.matches(before), matches);
    QCOMPARE(before.matches(after), matches);
}

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
