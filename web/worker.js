// The page's worker: the core compiled to WebAssembly runs here, and this is its side of the
// messages with the page (web/page.js). Placed before the compiled module, in its scope.
/* global Module, FS */
/* exported onmessage */

Module.noInitialRun = true;
Module.onRuntimeInitialized = function () {
    FS.mkdir("/work");
    FS.chdir("/work");
    postMessage({kind: "ready"});
};

// Commands that run the core may wait for the page's messages (a stop, an answer) while they
// work: they are called asynchronously, so that those messages are delivered meanwhile.
const kAsyncCommands = {
    run: ["web_run", ["string", "number", "number", "number", "number"],
        (m) => [m.name, m.one ? 1 : 0, m.binary ? 1 : 0, m.piles, m.ask ? 1 : 0]],
    view: ["web_view", ["string"], (m) => [m.name]],
    sample: ["web_sample", ["string"], (m) => [m.name]],
};

self.onmessage = function (event) {
    const message = event.data;
    const command = kAsyncCommands[message.kind];
    if (command) {
        Module.ccall(command[0], null, command[1], command[2](message), {async: true});
        return;
    }
    switch (message.kind) {
    case "settings":
        Module.ccall("web_settings", null, ["string", "string", "number"],
            [message.decimal, message.time, message.leadingZero ? 1 : 0]);
        break;
    case "task":
        Module.ccall("web_task", null, [], []);
        break;
    case "result-name":
        Module.ccall("web_result_name", null, ["string", "number", "number", "number"],
            [message.name, message.one ? 1 : 0, message.binary ? 1 : 0, message.piles]);
        break;
    case "put":
        FS.writeFile(message.name, new Uint8Array(message.bytes));
        break;
    case "stop":
        Module.ccall("web_stop", null, [], []);
        break;
    case "answer":
        Module.ccall("web_answer", null, ["number"], [message.yes ? 1 : 0]);
        break;
    default:
        break;
    }
};
