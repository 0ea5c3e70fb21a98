// The phone's button: joins a team with the room's code, then presses for it. The program
// decides which press was first; the page only shows what it says.
"use strict";

const tokenKey = "quorvex-token";
const stateTexts = {
  open: "Жмите!",
  closed: "Ждите вопроса",
  out: "Ваша команда вне вопроса",
  answering: "Ваша команда отвечает",
};
const resultTexts = {
  first: "Вы первые!",
  late: "Опоздали",
  closed: "Нажатия закрыты",
  out: "Ваша команда вне вопроса",
};
const refusalTexts = {
  code: "Неверный код",
  wait: "Слишком много попыток, подождите минуту",
  full: "Больше кнопок не принимается",
  message: "Программа не поняла страницу; обновите ее",
  token: "Программа не знает этот телефон (ее запустили заново?): введите код",
};

const $ = (id) => document.getElementById(id);
let socket = null;
let code = "";
let pressNumber = 0;
let retryMs = 500;
let joined = false;

function show(section) {
  for (const id of ["code", "teams", "press"])
    $(id).hidden = id !== section;
}

function colourOf(text) {
  return /^#[0-9A-Fa-f]{6}$/.test(text) ? text : "#777777";
}

// Black or white, whichever reads better on the colour, as on the audience screen.
function inkOn(colour) {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(colourOf(colour).substr(at, 2), 16) / 255);
  return 0.299 * r + 0.587 * g + 0.114 * b > 0.6 ? "#000000" : "#ffffff";
}

function setTeam(name, colour) {
  $("team-name").textContent = name;
  $("button").style.background = colourOf(colour);
}

// The team's state and the last press's outcome each have a line of their own, so that the
// state the outcome brings ("answering" after "first") leaves the outcome in sight.
function setLine(id, text, kind) {
  const line = $(id);
  line.textContent = text;
  line.className = "status" + (kind ? " " + kind : "");
}

function setStatus(text, kind) {
  setLine("press-status", text, kind);
}

function setResult(text, kind) {
  setLine("press-result", text, kind);
}

function vibrate(pattern) {
  if (navigator.vibrate)
    navigator.vibrate(pattern);
}

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN)
    socket.send(JSON.stringify(message));
}

// Opens the connection; first is sent as soon as it is open.
function connect(first) {
  if (socket)
    socket.close();
  const ws = new WebSocket(`ws://${location.host}/buttons`);
  socket = ws;
  ws.onopen = () => {
    retryMs = 500;
    ws.send(JSON.stringify(first));
  };
  ws.onmessage = (event) => {
    if (ws === socket)
      received(JSON.parse(event.data));
  };
  ws.onclose = () => {
    if (ws !== socket)
      return;
    socket = null;
    // A joined phone finds its way back by itself; the others start again from the code.
    const token = localStorage.getItem(tokenKey);
    if (joined && token) {
      setStatus("Нет связи, подключаемся…", "");
      $("button").classList.add("idle");
      setTimeout(() => connect({ resume: token }), retryMs);
      retryMs = Math.min(retryMs * 2, 4000);
    }
  };
}

function received(message) {
  if ("teams" in message) {
    const list = $("team-list");
    list.replaceChildren();
    message.teams.forEach(([name, colour], index) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = name;
      button.style.background = colourOf(colour);
      button.style.color = inkOn(colour);
      // A player who took long to choose finds the connection closed: it opens again.
      button.addEventListener("click", () => {
        const join = { join: code, team: index + 1 };
        if (socket && socket.readyState === WebSocket.OPEN)
          send(join);
        else
          connect(join);
      });
      list.append(button);
    });
    show("teams");
  } else if ("joined" in message) {
    joined = true;
    localStorage.setItem(tokenKey, message.token);
    setTeam(message.name, message.color);
    show("press");
  } else if ("team" in message) {
    setTeam(message.team, message.color);
  } else if ("state" in message) {
    const open = message.state === "open";
    $("button").classList.toggle("idle", !open);
    setStatus(stateTexts[message.state] || "", message.state === "answering" ? "first" : "");
    // A press may count again: what became of the last one is past.
    if (open)
      setResult("", "");
  } else if ("result" in message) {
    setResult(resultTexts[message.result] || "", message.result);
    vibrate(message.result === "first" ? [120, 60, 120] : 40);
  } else if ("error" in message) {
    refused(message.error);
  }
}

function refused(reason) {
  if (reason === "rate")
    return;
  joined = false;
  if (reason === "token")
    localStorage.removeItem(tokenKey);
  $("code-status").textContent = refusalTexts[reason] || "";
  show("code");
}

$("code-form").addEventListener("submit", (event) => {
  event.preventDefault();
  code = $("code-input").value.trim();
  $("code-status").textContent = "";
  connect({ join: code });
});

// Pressed as the finger touches the glass, not when it lets go.
$("button").addEventListener("pointerdown", (event) => {
  event.preventDefault();
  send({ press: pressNumber++ });
  vibrate(20);
});

// A stray tap in the heat of a question must not drop the team.
$("leave").addEventListener("click", () => {
  if (!confirm(`Выйти из команды «${$("team-name").textContent}»?`))
    return;
  joined = false;
  localStorage.removeItem(tokenKey);
  if (socket)
    socket.close();
  show("code");
});

const stored = localStorage.getItem(tokenKey);
if (stored) {
  joined = true;
  show("press");
  setStatus("Подключаемся…", "");
  connect({ resume: stored });
} else {
  show("code");
}
