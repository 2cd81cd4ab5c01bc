// The scroll bar that paints from a picture of itself must look exactly like
// a plain one, also after whatever it shows has changed since the picture,
// and wherever it sits at the screen's scale (tests/CMakeLists.txt runs this
// at other scales too).

#include "cachedscrollbar.h"

#include <QImage>
#include <QScrollBar>
#include <QtTest>

#include <functional>

class TestCachedScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void looksLikePlainBar_data();
    void looksLikePlainBar();
    void looksLikePlainBarWherePlaced_data();
    void looksLikePlainBarWherePlaced();
};

using Change = std::function<void(QScrollBar &)>;
Q_DECLARE_METATYPE(Change)

void TestCachedScrollBar::looksLikePlainBar_data()
{
    QTest::addColumn<Change>("change");

    QTest::newRow("nothing") << Change([](QScrollBar &) {});
    QTest::newRow("value") << Change([](QScrollBar &bar) { bar.setValue(700); });
    QTest::newRow("range") << Change([](QScrollBar &bar) { bar.setRange(0, 200); });
    QTest::newRow("page step") << Change([](QScrollBar &bar) { bar.setPageStep(900); });
    QTest::newRow("size") << Change([](QScrollBar &bar) { bar.resize(300, bar.height()); });
    QTest::newRow("disabled") << Change([](QScrollBar &bar) { bar.setEnabled(false); });
    QTest::newRow("inverted") << Change([](QScrollBar &bar) { bar.setInvertedAppearance(true); });
}

void TestCachedScrollBar::looksLikePlainBar()
{
    QFETCH(Change, change);

    CachedScrollBar cached(Qt::Horizontal);
    QScrollBar plain(Qt::Horizontal);
    for (QScrollBar *bar : {static_cast<QScrollBar *>(&cached), &plain}) {
        bar->resize(600, bar->sizeHint().height());
        bar->setRange(0, 1000);
        bar->setPageStep(100);
        bar->setValue(100);
    }
    // The first picture is taken here; the change must not leave it shown.
    QCOMPARE(cached.grab().toImage(), plain.grab().toImage());
    change(cached);
    change(plain);
    const QImage expected = plain.grab().toImage();
    QCOMPARE(cached.grab().toImage(), expected);
    QCOMPARE(cached.grab().toImage(), expected);
}

void TestCachedScrollBar::looksLikePlainBarWherePlaced_data()
{
    QTest::addColumn<QPoint>("at");

    QTest::newRow("at the corner") << QPoint(0, 0);
    QTest::newRow("an odd point in") << QPoint(1, 1);
    QTest::newRow("odd across, even down") << QPoint(3, 2);
    QTest::newRow("far down") << QPoint(1, 121);
}

// At a fractional scale a bar whose parent puts it at an odd point begins
// between two pixels, and far from the corner the toolkit rounds gradients
// otherwise: the picture must come out as the bar drawn there would.
void TestCachedScrollBar::looksLikePlainBarWherePlaced()
{
    QFETCH(QPoint, at);

    QWidget cachedParent;
    QWidget plainParent;
    CachedScrollBar cached(Qt::Horizontal, &cachedParent);
    QScrollBar plain(Qt::Horizontal, &plainParent);
    for (QScrollBar *bar : {static_cast<QScrollBar *>(&cached), &plain}) {
        bar->parentWidget()->resize(640, 160);
        bar->setGeometry(QRect(at, QSize(601, bar->sizeHint().height())));
        bar->setRange(0, 1000);
        bar->setPageStep(100);
        bar->setValue(333);
    }
    QCOMPARE(cachedParent.devicePixelRatioF(),
             qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const QImage expected = plainParent.grab().toImage();
    // The first painting takes the picture, the second paints from it.
    QCOMPARE(cachedParent.grab().toImage(), expected);
    QCOMPARE(cachedParent.grab().toImage(), expected);
}

QTEST_MAIN(TestCachedScrollBar)
#include "tst_cachedscrollbar.moc"
