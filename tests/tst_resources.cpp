/*
 * Checks the program's bundled resources byte by byte: two WAVE sounds, two PNG pictures and a
 * multi-size icon. Small helpers read a resource into memory, read little- or big-endian integers
 * at an offset, and split RIFF and PNG files into chunks. The test slots compare header fields
 * with expected numbers, then cross-check against Qt's own decoders. Each data-driven slot is
 * paired with a `_data` method whose rows QFETCH reads.
 */
#include <QAudioFormat>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QWaveDecoder>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty array, which the size and chunk checks in
    // the tests then reject.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// No bounds check here or in le32 and be32: the caller must make sure 2 or 4 bytes exist at `at`.
quint16 le16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint32 be32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// The chunks of a RIFF WAVE file: id -> payload. Empty when the outer header or a chunk's
// size does not fit the file.
QMap<QByteArray, QByteArray> riffChunks(const QByteArray &file)
{
    // The outer size field counts everything after the 8 bytes of "RIFF" and itself. For START's
    // 474670 bytes it must read 474662.
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE" ||
        le32(file, 4) != quint32(file.size() - 8))
        return {};
    QMap<QByteArray, QByteArray> chunks;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const quint32 size = le32(file, at + 4);
        // Widened to 64 bits so a huge declared size cannot wrap past the end check.
        if (quint64(at) + 8 + size > quint64(file.size()))
            return {};
        // A repeated chunk id replaces the earlier one in the map, so the last one wins.
        chunks.insert(file.mid(at, 4), file.mid(at + 8, size));
        // Odd-sized chunks are followed by one pad byte. A 7-byte payload advances 8 + 7 + 1 = 16.
        at += 8 + size + (size & 1);
    }
    // Trailing bytes shorter than a chunk header, or a missing final pad byte that leaves `at`
    // past the end, reject the whole file.
    return at == file.size() ? chunks : QMap<QByteArray, QByteArray>{};
}

// The chunks of a PNG file in order: (type, payload).
QList<QPair<QByteArray, QByteArray>> pngChunks(const QByteArray &file)
{
    QList<QPair<QByteArray, QByteArray>> chunks;
    if (!file.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    qsizetype at = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the payload and a 4-byte CRC, hence 12 + size.
    // The CRC is stepped over, not verified. The loop stops once fewer than 12 bytes remain.
    while (at + 12 <= file.size()) {
        const quint32 size = be32(file, at);
        chunks.append({file.mid(at + 4, 4), file.mid(at + 8, size)});
        at += 12 + size;
    }
    return chunks;
}

// Returns the first chunk of that type, or empty when there is none.
QByteArray pngChunk(const QByteArray &file, const QByteArray &type)
{
    for (const auto &[kind, payload] : pngChunks(file)) {
        if (kind == type)
            return payload;
    }
    return {};
}

} // namespace

// QtTest runs the private slots in declaration order, and each `_data` slot supplies rows for the
// slot of the same name without the suffix.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void wavesHaveTheirFormatAndSize_data();
    void wavesHaveTheirFormatAndSize();
    void wavesStartAndEndInSilence_data();
    void wavesStartAndEndInSilence();
    void picturesHaveTheirFormat_data();
    void picturesHaveTheirFormat();
    void paletteHasExactlyOneTransparentEntry();
    void iconHoldsNineBitmaps();
    void iconLoads();
};

void TestResources::wavesHaveTheirFormatAndSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleBytes");
    QTest::addColumn<int>("wholeBytes");
    // The gap between whole and sample bytes is the headers plus any other chunks: 46 bytes for
    // START, 94 for BUTTON.
    QTest::newRow("START") << ":/sounds/START.wav" << 2 << 474624 << 474670;
    QTest::newRow("BUTTON") << ":/sounds/BUTTON.wav" << 1 << 16128 << 16222;
}

void TestResources::wavesHaveTheirFormatAndSize()
{
    QFETCH(QString, path);
    QFETCH(int, channels);
    QFETCH(int, sampleBytes);
    QFETCH(int, wholeBytes);

    const QByteArray file = resource(path);
    QCOMPARE(file.size(), wholeBytes);
    const auto chunks = riffChunks(file);
    QVERIFY2(chunks.contains("fmt ") && chunks.contains("data"), "not a well-formed RIFF WAVE");
    const QByteArray fmt = chunks.value("fmt ");
    QVERIFY(fmt.size() >= 16);
    QCOMPARE(le16(fmt, 0), quint16(1)); // PCM
    QCOMPARE(le16(fmt, 2), quint16(channels));
    QCOMPARE(le32(fmt, 4), quint32(44100));
    // Byte rate is rate × 2 bytes × channels, so 176400 for stereo; the block align below is then
    // 4.
    QCOMPARE(le32(fmt, 8), quint32(44100 * 2 * channels));
    QCOMPARE(le16(fmt, 12), quint16(2 * channels));
    QCOMPARE(le16(fmt, 14), quint16(16));
    QCOMPARE(chunks.value("data").size(), sampleBytes);

    // Qt's own reader must see the same format and exactly the samples, not the name chunk.
    QFile device(path);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QWaveDecoder decoder(&device);
    QVERIFY(decoder.open(QIODevice::ReadOnly));
    QCOMPARE(decoder.audioFormat().channelCount(), channels);
    QCOMPARE(decoder.audioFormat().sampleRate(), 44100);
    QCOMPARE(decoder.audioFormat().sampleFormat(), QAudioFormat::Int16);
    // The decoder must yield exactly the data chunk's bytes, even though BUTTON's file carries
    // extra chunks.
    QCOMPARE(decoder.readAll(), chunks.value("data"));
}

void TestResources::wavesStartAndEndInSilence_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("channels");
    QTest::newRow("START") << ":/sounds/START.wav" << 2;
    QTest::newRow("BUTTON") << ":/sounds/BUTTON.wav" << 1;
}

// A sound that begins or ends away from zero clicks; both fade in and out within a few ms.
void TestResources::wavesStartAndEndInSilence()
{
    QFETCH(QString, path);
    QFETCH(int, channels);

    const QByteArray data = riffChunks(resource(path)).value("data");
    // Samples are interleaved across channels. Each one is byte-swapped through qFromLittleEndian,
    // so the check also holds on a big-endian host.
    const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
    const qsizetype count = data.size() / 2;
    // The sound must be longer than the two edge windows together.
    QVERIFY(count > 64 * channels);
    const int edge = 32 * channels; // 32 frames, about 0.7 ms
    int loudest = 0;
    int loudestAtEdges = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int level = qAbs(int(qFromLittleEndian(samples[i])));
        loudest = qMax(loudest, level);
        // The edge windows are the first and last `edge` samples, counting every channel.
        if (i < edge || i >= count - edge)
            loudestAtEdges = qMax(loudestAtEdges, level);
    }
    QVERIFY2(loudest > 8000, "the sound is nearly silent");
    for (int c = 0; c < channels; ++c) {
        // The very first and last frame of each channel must be under 330, a tenth of the 3300
        // allowed across the edge windows.
        QVERIFY(qAbs(int(qFromLittleEndian(samples[c]))) < 330);
        QVERIFY(qAbs(int(qFromLittleEndian(samples[count - channels + c]))) < 330);
    }
    QVERIFY2(loudestAtEdges < 3300, qPrintable(QString::number(loudestAtEdges)));
}

void TestResources::picturesHaveTheirFormat_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colourType");
    // PNG colour type 6 is truecolour with alpha; 3 is palette-indexed.
    QTest::newRow("Image1") << ":/images/Image1.png" << 344 << 264 << 6;
    QTest::newRow("Image2") << ":/images/Image2.png" << 117 << 63 << 3;
}

void TestResources::picturesHaveTheirFormat()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colourType);

    const QByteArray file = resource(path);
    const auto chunks = pngChunks(file);
    QVERIFY(!chunks.isEmpty());
    QCOMPARE(chunks.first().first, QByteArray("IHDR"));
    QCOMPARE(chunks.last().first, QByteArray("IEND"));
    const QByteArray header = chunks.first().second;
    QCOMPARE(be32(header, 0), quint32(width));
    QCOMPARE(be32(header, 4), quint32(height));
    QCOMPARE(int(header.at(8)), 8); // bits per channel or palette index
    QCOMPARE(int(header.at(9)), colourType);

    const QImage image(path);
    QCOMPARE(image.size(), QSize(width, height));
    // For the palette image, alpha comes only from its tRNS chunk.
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // the corner is see-through
}

void TestResources::paletteHasExactlyOneTransparentEntry()
{
    const QByteArray file = resource(QStringLiteral(":/images/Image2.png"));
    const QByteArray palette = pngChunk(file, "PLTE");
    const QByteArray alphas = pngChunk(file, "tRNS"); // entries past its end are opaque
    QVERIFY(!palette.isEmpty() && palette.size() % 3 == 0);
    QVERIFY(!alphas.isEmpty() && alphas.size() <= palette.size() / 3);
    // Every alpha is either 0 or 0xff: the number of non-opaque entries equals the number of fully
    // clear ones, so no entry is partly transparent.
    QCOMPARE(alphas.count(char(0)), alphas.size() - alphas.count(char(0xff)));
    QCOMPARE(alphas.count(char(0)), 1);
}

void TestResources::iconHoldsNineBitmaps()
{
    const QByteArray file = resource(QStringLiteral(":/icons/MAINICON.ico"));
    QVERIFY(file.size() > 6);
    // The ICO directory holds reserved 0, type 1 and an image count. Sixteen-byte entries follow
    // from offset 6: width (0 meaning 256), height, bit count at +6, byte size at +8 and offset at
    // +12.
    QCOMPARE(le16(file, 0), quint16(0));
    QCOMPARE(le16(file, 2), quint16(1)); // icon, not cursor
    QCOMPARE(le16(file, 4), quint16(9));

    QList<QPair<int, int>> images; // side, bits per pixel
    for (int i = 0; i < 9; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int side = quint8(file.at(entry)) ? quint8(file.at(entry)) : 256;
        QCOMPARE(quint8(file.at(entry + 1)), quint8(file.at(entry)));
        const int bits = le16(file, entry + 6);
        const quint32 size = le32(file, entry + 8);
        const quint32 offset = le32(file, entry + 12);
        QVERIFY(offset + size <= quint64(file.size()));
        const QByteArray image = file.mid(offset, size);
        QVERIFY2(!image.startsWith("\x89PNG"), "stored as PNG");
        QCOMPARE(le32(image, 0), quint32(40)); // BITMAPINFOHEADER
        QCOMPARE(qint32(le32(image, 4)), side);
        // The bitmap height is doubled because the colour rows and the 1-bit AND mask are stacked
        // in one image.
        QCOMPARE(qint32(le32(image, 8)), 2 * side); // colours above, transparency mask below
        QCOMPARE(int(le16(image, 14)), bits);
        // Only 8-bit images carry a palette: 256 entries of 4 bytes.
        const int palette = bits == 8 ? 256 * 4 : 0;
        // Rows are padded to 4 bytes, and the mask uses 1 bit per pixel rounded up to 32 bits. For
        // 48 px at 8 bits: colour row 48, mask row 8, total 40 + 1024 + 48 × 56 = 3752.
        const int colourRow = (side * bits / 8 + 3) / 4 * 4;
        const int maskRow = (side + 31) / 32 * 4;
        QCOMPARE(image.size(), 40 + palette + side * (colourRow + maskRow));
        images.append({side, bits});
    }
    const QList<QPair<int, int>> expected = {{16, 8},  {24, 8},  {32, 8},  {48, 8},  {16, 32},
                                             {24, 32}, {32, 32}, {48, 32}, {256, 32}};
    QCOMPARE(images, expected);
}

void TestResources::iconLoads()
{
    QImageReader reader(QStringLiteral(":/icons/MAINICON.ico"));
    // Qt's ICO reader must see all nine directory entries.
    QCOMPARE(reader.imageCount(), 9);
    const QIcon icon(QStringLiteral(":/icons/MAINICON.ico"));
    QVERIFY(!icon.isNull());
    for (int side : {16, 24, 32, 48, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
                 qPrintable(QString::number(side)));
    // Asking for 256 draws from the 256-pixel entry. Its corner must be clear and its centre
    // opaque.
    const QImage large = icon.pixmap(256).toImage();
    QCOMPARE(large.size(), QSize(256, 256));
    QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(large.pixel(128, 128)), 255);
}

// QTEST_MAIN builds the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
