// The page's script: the window's controls over the core in a worker (web/worker.js,
// web/page_glue.cpp). It shows, asks and relays; every decision and every text of a result is
// the core's.
"use strict";

(function () {
    const kTexts = {
        ru: {
            title: "Деление массы грузов на две части с минимальной разницей в весе",
            pick: "Файл грузов…",
            drop: "или перетащите файл (.txt, .csv, .tsv) сюда",
            fast: "Использовать быстрый алгоритм поиска",
            piles: "Куч:",
            findOne: "Найти одно решение",
            findAll: "Найти все решения",
            masses: "Массы грузов",
            division: "Решение",
            notes: "Сообщения",
            resultFile: "Файл результата",
            download: "Скачать ",
            print: "Печать листа погрузки…",
            help: "Enter — найти одно или все решения. Страница работает без сети: " +
                "её можно переслать или положить в общую папку.",
            noFile: "Выберите файл грузов",
            loading: "Загрузка…",
            elapsed: "Прошло: ",
            sheetTitle: "Лист погрузки",
            sheetSource: "Файл: ",
            sheetDate: "Дата: ",
            sheetDifference: "Разница между самой тяжёлой и самой лёгкой кучей: ",
            pile: "Куча ",
            item: "груз ",
            noWorker: "Страница не смогла запустить поиск в этом браузере: ",
            shownHead: "… показано начало файла: ",
            stop: "Прервать",
            yes: "Да",
            no: "Нет",
            changed: "Файл не читается (изменён или удалён после выбора): выберите его снова",
            sampleDownload: "Скачать образец ",
        },
        en: {
            title: "Dividing cargo items into piles of least-different mass",
            pick: "Weights file…",
            drop: "or drop a file (.txt, .csv, .tsv) here",
            fast: "Use the fast search (binary counter order)",
            piles: "Piles:",
            findOne: "Find one solution",
            findAll: "Find all solutions",
            masses: "Masses",
            division: "Solution",
            notes: "Messages",
            resultFile: "Result file",
            download: "Download ",
            print: "Print the loading sheet…",
            help: "Enter finds one or all solutions. The page works offline: mail it or put " +
                "it on a shared drive.",
            noFile: "Choose a weights file",
            loading: "Loading…",
            elapsed: "Elapsed: ",
            sheetTitle: "Loading sheet",
            sheetSource: "File: ",
            sheetDate: "Date: ",
            sheetDifference: "Heaviest pile less the lightest: ",
            pile: "Pile ",
            item: "item ",
            noWorker: "The page could not start its search in this browser: ",
            shownHead: "… the file's head is shown: ",
            stop: "Stop",
            yes: "Yes",
            no: "No",
            changed: "The file cannot be read (changed or removed since it was chosen): choose it again",
            sampleDownload: "Download the sample ",
        },
    };
    const language = (navigator.language || "ru").toLowerCase();
    const texts = language.startsWith("ru") ? kTexts.ru : kTexts.en;

    /// The most of a result file the page shows (the download holds all of it).
    const kMostShownBytes = 1 << 20;

    function SizeText(bytes) {
        const units = ["B", "KB", "MB", "GB"];
        let value = bytes;
        let unit = 0;
        while (value >= 1024 && unit + 1 < units.length) {
            value /= 1024;
            ++unit;
        }
        return value.toLocaleString(navigator.language, {maximumFractionDigits: 1}) + " " +
            units[unit];
    }

    /// The progress window appears when work lasts longer than this.
    const kProgressAfterMs = 300;

    const $ = (id) => document.getElementById(id);
    const state = {
        worker: null,
        ready: false,
        busy: false,
        fileName: "",
        resultName: "",
        expectedResult: "",
        progressTimer: 0,
        started: 0,
        elapsedTimer: 0,
        choiceSnapshot: null,
        downloadUrl: "",
    };

    function Localize() {
        document.documentElement.lang = texts === kTexts.ru ? "ru" : "en";
        for (const element of document.querySelectorAll("[data-text]"))
            element.textContent = texts[element.dataset.text];
        document.title = texts.title;
    }

    /// The regional settings the core formats numbers and times with, as the window takes them
    /// from the system's.
    function RegionalSettings() {
        const number = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
        const decimalPart = number.find((part) => part.type === "decimal");
        // the locale's own medium time style, as the window reads the system's long format
        const time = new Intl.DateTimeFormat(navigator.language, {timeStyle: "medium"})
            .formatToParts(new Date(2000, 0, 1, 7, 5, 9));
        const hourIndex = time.findIndex((part) => part.type === "hour");
        const hour = hourIndex >= 0 ? time[hourIndex].value : "7";
        const after = hourIndex >= 0 && hourIndex + 1 < time.length ? time[hourIndex + 1] : null;
        const separator = after && after.type === "literal" && after.value.trim().length === 1
            ? after.value.trim() : ":";
        return {
            kind: "settings",
            decimal: decimalPart && decimalPart.value.length === 1 ? decimalPart.value : ".",
            time: separator,
            leadingZero: hour.length >= 2,
        };
    }

    function Post(message, transfer) {
        state.worker.postMessage(message, transfer || []);
    }

    function SetBusy(busy) {
        state.busy = busy;
        document.body.dataset.busy = busy ? "1" : "0";
        for (const id of ["find-one", "find-all", "weights", "fast", "piles", "offer",
            "all-solutions"])
            $(id).disabled = busy;
        if (!busy)
            $("fast").disabled = PilesAsked() > 2;  // the walk order is only two piles'
        UpdateModal();
        if (busy) {
            state.started = performance.now();
            $("stop").disabled = false;
            $("progress-text").textContent = "";
            $("progress-bar").removeAttribute("value");
            state.progressTimer = setTimeout(ShowProgress, kProgressAfterMs);
        } else {
            clearTimeout(state.progressTimer);
            clearInterval(state.elapsedTimer);
            $("progress").hidden = true;
            UpdateModal();
        }
    }

    /// The piles typed, within 2 .. 16 as the window's box keeps them.
    function PilesAsked() {
        return Math.min(16, Math.max(2, parseInt($("piles").value, 10) || 2));
    }

    /// While a box or the progress window stands, the page behind it takes no input.
    function UpdateModal() {
        $("page").inert = !$("progress").hidden || !$("question").hidden || !$("message").hidden;
    }

    function ShowProgress() {
        $("progress").hidden = false;
        UpdateModal();
        UpdateElapsed();
        state.elapsedTimer = setInterval(UpdateElapsed, 1000);
    }

    function UpdateElapsed() {
        const seconds = Math.floor((performance.now() - state.started) / 1000);
        const h = Math.floor(seconds / 3600);
        const m = Math.floor(seconds / 60) % 60;
        const s = seconds % 60;
        $("elapsed").textContent = texts.elapsed + h + ":" + String(m).padStart(2, "0") + ":" +
            String(s).padStart(2, "0");
    }

    function ClearResults() {
        for (const id of ["memo1", "memo2", "memo3", "status", "result"])
            $(id).textContent = "";
        $("offer").hidden = true;
        $("all-solutions").hidden = true;
        $("download").hidden = true;
        $("print").hidden = true;
        $("chart").textContent = "";
        $("sheet").textContent = "";
        document.body.classList.remove("has-sheet");
        if (state.downloadUrl) {
            URL.revokeObjectURL(state.downloadUrl);
            state.downloadUrl = "";
        }
    }

    function AddLine(pane, text) {
        const memo = $("memo" + pane);
        memo.textContent += (memo.textContent ? "\n" : "") + text;
    }

    function ShowMessage(text) {
        $("message-text").textContent = text;
        $("message").hidden = false;
        UpdateModal();
        $("ok").focus();
    }

    function CloseMessage() {
        $("message").hidden = true;
        UpdateModal();
    }

    /// A question box: Yes the default (Enter), or No where `keeping` (the window's boxes alike);
    /// Escape answers `onEscape`.
    function Ask(text, onAnswer, keeping, onEscape) {
        $("question-text").textContent = text;
        $("question").hidden = false;
        UpdateModal();
        state.answer = onAnswer;
        state.escapeAnswer = onEscape === undefined ? false : onEscape;
        $(keeping ? "no" : "yes").focus();
    }

    function Answer(yes) {
        if ($("question").hidden)
            return;
        $("question").hidden = true;
        UpdateModal();
        const onAnswer = state.answer;
        state.answer = null;
        if (onAnswer)
            onAnswer(yes);
    }

    /// Runs a search as the window's buttons do: one or all, or (ask) the window's Enter, which
    /// checks the file and then asks which.
    function Run(one, ask) {
        if (state.busy || !state.ready)
            return;
        if (!state.fileName) {
            $("status").textContent = texts.noFile;
            return;
        }
        const binary = $("fast").checked;
        const piles = PilesAsked();
        $("piles").value = piles;
        if (ask)
            state.choiceSnapshot = Snapshot();
        state.expectedResult = "";
        if (!ask)
            Post({kind: "result-name", name: state.fileName, one: one, binary: binary,
                piles: piles});
        SetBusy(true);
        const run = {kind: "run", name: state.fileName, one: one, binary: binary, piles: piles,
            ask: ask};
        if (state.fileIsSample || !state.file) {
            Post(run);
            return;
        }
        // Read anew, as the window reads the file at every search: a file corrected since it
        // was chosen is searched as it is now.
        ReadFile(state.file, (bytes) => {
            Post({kind: "put", name: state.fileName, bytes: bytes}, [bytes]);
            Post(run);
        }, () => {
            SetBusy(false);
            $("status").textContent = texts.changed;
        });
    }

    function ReadFile(file, onRead, onFailure) {
        const reader = new FileReader();
        reader.onload = () => onRead(reader.result);
        reader.onerror = () => onFailure();
        reader.readAsArrayBuffer(file);
    }

    /// What the result areas show, to bring back when the Enter question is closed.
    function Snapshot() {
        const ids = ["memo1", "memo2", "memo3", "status", "result"];
        const shown = {};
        for (const id of ids)
            shown[id] = $(id).textContent;
        shown.chart = $("chart").innerHTML;
        shown.download = $("download").hidden;
        shown.print = $("print").hidden;
        return shown;
    }

    function Restore(shown) {
        for (const id of ["memo1", "memo2", "memo3", "status", "result"])
            $(id).textContent = shown[id];
        $("chart").innerHTML = shown.chart;
        $("download").hidden = shown.download;
        $("print").hidden = shown.print;
    }

    function ShowResultFile(name, bytes) {
        // A file of millions of solutions is shown by its head, as the window's pane shows it;
        // the download holds all of it.
        let text = new TextDecoder("utf-8").decode(bytes.subarray(0, kMostShownBytes));
        if (bytes.length > kMostShownBytes) {
            text = text.slice(0, text.lastIndexOf("\n") + 1) + texts.shownHead +
                SizeText(kMostShownBytes) + " / " + SizeText(bytes.length);
        }
        $("result").textContent = text;
        OfferDownload(name, bytes, texts.download);
        state.resultName = name;
    }

    /// The download link, for these bytes under this name.
    function OfferDownload(name, bytes, label) {
        if (state.downloadUrl)
            URL.revokeObjectURL(state.downloadUrl);
        state.downloadUrl = URL.createObjectURL(new Blob([bytes], {type: "text/plain"}));
        const link = $("download");
        link.href = state.downloadUrl;
        link.download = name;
        link.textContent = label + name;
        link.hidden = false;
    }

    const kSvg = "http://www.w3.org/2000/svg";

    function SvgElement(name, attributes, text) {
        const element = document.createElementNS(kSvg, name);
        for (const key of Object.keys(attributes))
            element.setAttribute(key, attributes[key]);
        if (text !== undefined)
            element.textContent = text;
        return element;
    }

    /// The picture of the piles: a bar a pile, heaviest first, of its items' masses.
    function DrawPiles(sheet) {
        const width = 900;
        const bar = 34;
        const gap = 14;
        const left = 150;
        const height = sheet.piles.length * (bar + gap) + gap;
        const svg = SvgElement("svg", {viewBox: "0 0 " + width + " " + height,
            width: width, height: height, role: "img"});
        const heaviest = Math.max(1, ...sheet.piles.map((pile) => pile.weight));
        const colours = ["#5b8fd6", "#e0a03a", "#5fae6b", "#c8645c", "#8d73c4", "#4fb3b3"];
        sheet.piles.forEach((pile, p) => {
            const top = gap + p * (bar + gap);
            svg.appendChild(SvgElement("text", {x: 4, y: top + bar / 2 + 5, "font-size": 14},
                texts.pile + pile.number + ": " + pile.mass));
            let x = left;
            pile.items.forEach((item, i) => {
                const w = (width - left - 10) * item.weight / heaviest;
                const rect = SvgElement("rect", {x: x, y: top, width: Math.max(w, 0.5),
                    height: bar, fill: colours[i % colours.length], stroke: "#fff"});
                rect.appendChild(SvgElement("title", {},
                    (item.name ? item.number + ". " + item.name : texts.item + item.number) +
                    " — " + item.mass));
                svg.appendChild(rect);
                if (w > 24)
                    svg.appendChild(SvgElement("text", {x: x + w / 2, y: top + bar / 2 + 5,
                        "font-size": 12, "text-anchor": "middle"}, String(item.number)));
                x += w;
            });
        });
        return svg;
    }

    /// The loading sheet the print layout shows: the date, the file, every pile with its items.
    function BuildSheet(sheet) {
        const root = $("sheet");
        root.textContent = "";
        const title = document.createElement("h1");
        title.textContent = texts.sheetTitle;
        root.appendChild(title);
        const facts = document.createElement("p");
        facts.textContent = texts.sheetSource + sheet.source + " · " + texts.sheetDate +
            new Date().toLocaleDateString(navigator.language) + " · " + texts.sheetDifference +
            sheet.difference;
        root.appendChild(facts);
        root.appendChild(DrawPiles(sheet));
        for (const pile of sheet.piles) {
            const table = document.createElement("table");
            const head = table.createTHead().insertRow();
            const cell = document.createElement("th");
            cell.colSpan = 2;
            cell.textContent = texts.pile + pile.number + " — " + pile.mass;
            head.appendChild(cell);
            const body = table.createTBody();
            for (const item of pile.items) {
                const row = body.insertRow();
                row.insertCell().textContent = item.name ? item.number + ". " + item.name
                    : texts.item + item.number;
                row.insertCell().textContent = item.mass;
            }
            root.appendChild(table);
        }
    }

    function ShowSheet(json) {
        const sheet = JSON.parse(json);
        const chart = $("chart");
        chart.textContent = "";
        chart.appendChild(DrawPiles(sheet));
        BuildSheet(sheet);
        document.body.classList.add("has-sheet");
        $("print").hidden = false;
    }

    function OnMessage(event) {
        const message = event.data;
        switch (message.kind) {
        case "ready":
            state.ready = true;
            Post(RegionalSettings());
            Post({kind: "task"});
            break;
        case "task":
            $("task").textContent = message.text;
            break;
        case "clear":
            ClearResults();
            break;
        case "line":
            AddLine(message.pane, message.text);
            break;
        case "status":
            $("status").textContent = message.text;
            break;
        case "offer":
            $("offer").textContent = message.text;
            $("offer").hidden = false;
            break;
        case "all-solutions":
            $("all-solutions").textContent = message.text;
            $("all-solutions").hidden = false;
            break;
        case "result-name":
            state.expectedResult = message.text;
            break;
        case "progress":
            $("progress-text").textContent = message.text;
            if (message.total > 0)
                $("progress-bar").value = message.done / message.total;
            else
                $("progress-bar").removeAttribute("value");
            break;
        case "ask":
        case "ask-keeping":
            Ask(message.text, (yes) => Post({kind: "answer", yes: yes === true}),
                message.kind === "ask-keeping");
            break;
        case "choose":
            state.choosing = true;
            break;
        case "sheet":
            ShowSheet(message.text);
            break;
        case "file":
            if (message.bytes && message.name === state.expectedResult)
                ShowResultFile(message.name, message.bytes);
            else if (message.bytes && message.name === state.sampleName)
                ShowSample(message.name, message.bytes);
            break;
        case "view":
            $("memo2").textContent = message.text;
            $("all-solutions").hidden = true;
            break;
        case "error":
        case "info":
            ShowMessage(message.text);
            break;
        case "done":
            SetBusy(false);
            if (state.choosing) {
                state.choosing = false;
                const snapshot = state.choiceSnapshot;
                Ask("Найти только одно решение?", (yes) => {
                    if (yes === null) {
                        Restore(snapshot);
                        return;
                    }
                    Run(yes, false);
                }, false, null);
            }
            break;
        default:
            break;
        }
    }

    /// The sample the offer wrote in place of the file: searched from now on, and offered for
    /// download, since the file the user chose is not changed.
    function ShowSample(name, bytes) {
        state.fileIsSample = true;
        OfferDownload(name, bytes, texts.sampleDownload);
    }

    function LoadFile(file) {
        if (!file || state.busy)
            return;
        ReadFile(file, (bytes) => {
            // The file's own name, as the window takes a file given by path; never a path.
            const name = file.name.replace(/[/\\]/g, "_");
            Post({kind: "put", name: name, bytes: bytes}, [bytes]);
            state.file = file;
            state.fileIsSample = false;
            state.fileName = name;
            $("file-name").textContent = name;
            ClearResults();
        }, () => {
            $("status").textContent = texts.changed;
        });
        $("weights").value = "";  // choosing the same file again reads it again
    }

    function StartWorker() {
        const source = $("worker-source").textContent;
        const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
        try {
            state.worker = new Worker(url);
        } catch (failure) {
            $("status").textContent = texts.noWorker + failure.message;
            return;
        }
        state.worker.onmessage = OnMessage;
        state.worker.onerror = (failure) => {
            SetBusy(false);
            ShowMessage(texts.noWorker + (failure.message || ""));
        };
    }

    function Wire() {
        $("find-one").addEventListener("click", () => Run(true, false));
        $("find-all").addEventListener("click", () => Run(false, false));
        $("weights").addEventListener("change", () => LoadFile($("weights").files[0]));
        const drop = $("drop");
        drop.addEventListener("dragover", (event) => {
            event.preventDefault();
            drop.classList.add("over");
        });
        drop.addEventListener("dragleave", () => drop.classList.remove("over"));
        drop.addEventListener("drop", (event) => {
            event.preventDefault();
            drop.classList.remove("over");
            if (event.dataTransfer.files.length > 0)
                LoadFile(event.dataTransfer.files[0]);
        });
        $("piles").addEventListener("input", () => {
            $("fast").disabled = PilesAsked() > 2;
        });
        $("stop").addEventListener("click", () => {
            $("stop").disabled = true;
            Post({kind: "stop"});
        });
        $("yes").addEventListener("click", () => Answer(true));
        $("no").addEventListener("click", () => Answer(false));
        $("ok").addEventListener("click", CloseMessage);
        $("offer").addEventListener("click", () => {
            if (state.busy || !state.fileName)
                return;
            state.sampleName = state.fileName;
            SetBusy(true);
            Post({kind: "sample", name: state.fileName});
        });
        $("all-solutions").addEventListener("click", () => {
            if (state.busy || !state.resultName)
                return;
            SetBusy(true);
            Post({kind: "view", name: state.resultName});
        });
        $("print").addEventListener("click", () => window.print());
        document.addEventListener("keydown", (event) => {
            if (event.key === "Escape") {
                if (!$("question").hidden)
                    Answer(state.escapeAnswer);
                else if (!$("message").hidden)
                    CloseMessage();
                else if (!$("progress").hidden && !$("stop").disabled)
                    $("stop").click();
                return;
            }
            if (event.key !== "Enter" || state.busy || !$("question").hidden ||
                !$("message").hidden)
                return;
            const target = event.target;
            if (target && (target.tagName === "BUTTON" || target.tagName === "A"))
                return;  // Enter on a button is its click
            event.preventDefault();
            Run(true, true);
        });
    }

    Localize();
    Wire();
    StartWorker();
})();
