#include "Options.h"

#include <QCommandLineParser>

StartOptions ParseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption audience(QStringLiteral("audience"));
    const QCommandLineOption record(QStringLiteral("record"));
    parser.addOptions({audience, record});
    // An unknown option fails the parse but leaves the known ones read.
    parser.parse(arguments);
    return {parser.isSet(audience), parser.isSet(record)};
}
