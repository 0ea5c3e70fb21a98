#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The messages between the service and a network button (a phone's page, or a button of one's
// own): one JSON object per WebSocket text message, at most ButtonLimits::messageBytes long.
//
// A button sends:
//   {"join":"4821"}           asks for the teams with the room's four-digit code
//   {"join":"4821","team":2}  joins team 2 with the code
//   {"resume":"<token>"}      joins again with the token it was given, after a lost connection
//   {"press":7}               a press; the number, any whole number from 0 to 2147483647, comes
//                             back with the press's result
// The service answers:
//   {"teams":[["Совы","#E53935"],["Команда 2","#43A047"],["Лисы","#1E88E5"]]}
//   {"joined":2,"phone":3,"token":"<32 hex digits>","name":"Совы","color":"#43A047"}
//   {"state":"open"}          and whenever it changes: "open" (a press now counts), "closed"
//                             (no question takes presses), "out" (the team is out of the
//                             question), "answering" (the team's answer awaits the verdict)
//   {"result":"first","press":7}  "first" (the press won the question), "late" (another press
//                             won it first), "closed" (no question took it), "out" (the team was
//                             out of the question)
//   {"team":"Совы","color":"#43A047"}  the team renamed or given another colour
//   {"error":"code"}          a refusal: "code" (a wrong code; the connection is closed), "wait"
//                             (too many wrong codes from this address; closed), "token" (no such
//                             token; closed), "full" (no room for more buttons; closed),
//                             "message" (not a message of these; closed), "origin" (a page
//                             of another site; closed), "rate" (too many presses; the press
//                             is dropped)
namespace ButtonProtocol {

struct Request
{
    enum class Kind { Invalid, Teams, Join, Resume, Press };
    Kind kind = Kind::Invalid;
    QString code;  // Teams, Join: four digits
    int team = 0;  // Join: 1 to 3
    QString token; // Resume: 32 lowercase hex digits
    qint64 press = 0;
};

// Anything that is not exactly one of the four messages, with values of their form, is Invalid.
Request Parse(const QString &text);

enum class TeamState { Open, Closed, Out, Answering };
enum class Result { First, Late, Closed, Out };

// names and colours: the teams', in their order.
QString TeamList(const QStringList &names, const QStringList &colours);
QString Joined(int team, int phone, const QString &token, const QString &name,
               const QString &colour);
QString State(TeamState state);
QString PressResult(Result result, qint64 press);
QString TeamNamed(const QString &name, const QString &colour);
QString Refusal(const char *reason);

} // namespace ButtonProtocol
