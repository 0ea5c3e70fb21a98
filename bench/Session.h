#pragma once

#include "game/GameState.h"
#include "shell/Options.h"
#include "testsupport/PtyPair.h"

#include <QTemporaryDir>
#include <memory>

class PhoneButtons;
class TForm1;
class TForm2;

// The real program as a measurement drives it: started by StartUp like the executable, with
// its settings in a scratch folder (sound on, time limit given) and a pseudo-terminal as the
// button console's port, never a real serial line. options: what the command line would turn
// on; a record goes to the scratch folder. With phones, the network buttons' service is on, on
// a free port of loopback's.
class Session
{
public:
    explicit Session(int timeLimit = 60, const StartOptions &options = {}, bool phones = false);
    ~Session();

    PtyPair pty;
    GameState state;
    TForm1 *form() const { return m_form.get(); }
    TForm2 *dialog() const { return m_dialog; }
    PhoneButtons *phones() const { return m_phones; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
    TForm2 *m_dialog = nullptr;
    PhoneButtons *m_phones = nullptr;
};

// Runs the event loop for the given time.
void runEventLoopFor(int ms);
