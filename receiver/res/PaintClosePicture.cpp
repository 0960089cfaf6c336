// Paints the mirror window's close button, 60 by 30: a white cross on a dark red field.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image(60, 30, QImage::Format_ARGB32);
    image.fill(QColor(0xB0, 0x1E, 0x23));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22, 7), QPointF(38, 23));
    painter.drawLine(QPointF(38, 7), QPointF(22, 23));
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
