#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <array>

// Where the audience screen puts each part: a 16:9 frame as large as the window allows,
// centred, with every part and its type in proportion to it, so the screen reads alike from
// 640x360 to 3840x2160 and keeps its shape in a window of any other shape.
struct AudienceLayout
{
    struct Tile
    {
        QRectF frame;
        QRectF name;
        QRectF score;
        QRectF check; // "кнопка работает", or "вне игры"
    };

    QRectF clock;
    QRectF valueCaption; // "вопрос"
    QRectF value;
    QRectF pressed;     // the band of the team awaiting the verdict
    QRectF answerClock; // at the band's right end, while the answer clock runs
    QRectF followers;   // the presses after it, or the console's absence
    std::array<Tile, 3> tiles;
};

AudienceLayout LayoutAudience(QSize size);

// Where the standings go in the same frame: a title, and a row per team by place, with the
// place beside a band in the team's colour that holds its name and score.
struct StandingsLayout
{
    struct Row
    {
        QRectF place;
        QRectF band;
        QRectF name;
        QRectF score;
    };

    QRectF title;
    std::array<Row, 3> rows;
};

StandingsLayout LayoutStandings(QSize size);

// Where the invitation for phones goes in the same frame: a title, the QR code at the left, and
// at the right the page's address and the room's code, each under its caption.
struct JoinLayout
{
    QRectF title;
    QRectF code; // the QR code's square
    QRectF addressCaption;
    QRectF address;
    QRectF roomCodeCaption;
    QRectF roomCode;
};

JoinLayout LayoutJoin(QSize size);

// font at a pixel size that fills most of the height of box, made smaller until text fits
// its width.
QFont FittedFont(QFont font, const QString &text, const QRectF &box);
