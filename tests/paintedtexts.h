#pragma once

// The texts a widget paints, as the toolkit hands them to the paint engine:
// a text the style shortened ("…") shows here as shortened.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace paintedtexts {

class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(QSize size) : engine(&texts), size(size) {}

    QPaintEngine *paintEngine() const override { return &engine; }

    QStringList texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size.width();
        case PdmHeight: return size.height();
        case PdmWidthMM: return size.width() * 254 / 960;
        case PdmHeightMM: return size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    // Draws nothing; keeps the text of every text item.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(QStringList *texts) : QPaintEngine(AllFeatures), texts(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            texts->append(item.text());
        }
        Type type() const override { return User; }

    private:
        QStringList *texts;
    };

    mutable Engine engine;
    QSize size;
};

// Every text drawn when the widget paints itself as it now stands.
inline QStringList paintedTexts(QWidget *widget)
{
    TextRecorder recorder(widget->size());
    widget->render(&recorder);
    return recorder.texts;
}

} // namespace paintedtexts
