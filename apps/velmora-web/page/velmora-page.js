// The page around the game: settings from the page's address, the canvas's size, the
// back button and the audio's start. The game itself is velmora.js and velmora.wasm.
"use strict";

(function () {
  const query = new URLSearchParams(window.location.search);
  const host = window.location.hostname || "127.0.0.1";
  const origin = window.location.protocol.startsWith("http") ? window.location.origin : "http://" + host + ":7080";
  // ?rooms=ws://HOST:7070/v1, ?profiles=http://HOST:7080, ?probe=URL; without them the
  // services of the host that served the page, the room service behind TLS (wss://) when
  // the page came over https, since such a page may open no plain WebSocket.
  const roomsScheme = window.location.protocol === "https:" ? "wss://" : "ws://";
  const settings = {
    "rooms.address": query.get("rooms") || roomsScheme + host + ":7070/v1",
    "profiles.address": query.get("profiles") || origin,
    "probe.address": query.get("probe") || window.location.href.split("#")[0],
  };
  // The ad configuration as on the desktop's command line: ?ads.address=...&ads.primary.appId=...
  for (const [key, value] of query) {
    if (key.startsWith("ads.")) {
      settings[key] = value;
    }
  }
  if (query.get("verbose") === "1") {
    settings["log.verbose"] = "true";
  }

  // The canvas's backing store: its CSS size times the device's pixel ratio, at most 2, so a
  // phone's 3x screen is drawn at 2x and scaled up by the browser.
  const canvas = document.getElementById("canvas");
  const MOST_PIXEL_RATIO = Number(query.get("pixelRatio")) || 2;
  function fitCanvas() {
    const ratio = Math.min(window.devicePixelRatio || 1, MOST_PIXEL_RATIO);
    const box = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }
  window.addEventListener("resize", fitCanvas);
  fitCanvas();

  // The browser's back button is the game's back key: the page keeps one step of history
  // of its own to go back from.
  function keepBackStep() {
    window.history.pushState({ velmora: true }, "");
  }
  window.addEventListener("popstate", () => {
    if (window.Module && Module._velmora_back_key) {
      Module._velmora_back_key();
    }
    keepBackStep();
  });
  keepBackStep();

  // Browsers start audio only after a touch, a click or a key.
  function startAudio() {
    const audio = window.Module && Module.velmoraAudio;
    if (audio && audio.context.state !== "running") {
      audio.context.resume();
    }
  }
  for (const kind of ["pointerdown", "touchend", "keydown"]) {
    window.addEventListener(kind, startAudio, { capture: true });
  }

  // For tests: ?local=bot plays the local seat by the game's own bot, ?trace=1 keeps a trace,
  // ?seed=N gives the same deal every time.
  const args = Object.entries(settings).map(([key, value]) => key + "=" + value);
  if (query.get("local") === "bot") {
    args.push("--local-bot");
  }
  if (query.get("trace") === "1") {
    args.push("--trace");
  }
  if (query.get("seed") !== null) {
    args.push("--seed=" + query.get("seed"));
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    onFirstFrame: () => document.getElementById("loading").classList.add("done"),
    onQuit: () => document.getElementById("ended").classList.add("shown"),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
