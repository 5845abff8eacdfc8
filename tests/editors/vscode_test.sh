#!/usr/bin/env bash
# make vscode packs a .vsix that VS Code can install: the manifest, the client, the TextMate
# grammar as editors/textmate has it, and the language client library; the client starts
# `zoq lsp` (the setting's command) for .zoq documents, and the debugger type zoq starts `zoq dap`
# (the same command) with launch configurations for .zoq files.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

make -s -C "$root" vscode BUILD="$work/build" >"$work/make.log" 2>&1 ||
    { cat "$work/make.log"; fail "make vscode"; }
[ -f "$work/build/zoq.vsix" ] || { echo "FAIL no build/zoq.vsix"; exit 1; }
mkdir "$work/x" && (cd "$work/x" && unzip -q "$work/build/zoq.vsix") || fail "the package is no zip"
for file in extension.vsixmanifest extension/package.json extension/extension.js \
            extension/language-configuration.json \
            extension/node_modules/vscode-languageclient/package.json; do
    [ -f "$work/x/$file" ] || fail "the package lacks $file"
done
cmp -s "$work/x/extension/syntaxes/zoq.tmLanguage.json" \
    "$root/editors/textmate/syntaxes/zoq.tmLanguage.json" || fail "the grammar differs"

node - "$work/x/extension" <<'JS' || failures=$((failures + 1))
const path = require("path");
const Module = require("module");
const dir = process.argv[2];
const manifest = require(path.join(dir, "package.json"));
const fail = (why) => { console.log("FAIL " + why); process.exitCode = 1; };
const grammar = manifest.contributes.grammars[0];
if (grammar.language !== "zoq" || grammar.scopeName !== "source.zoq") fail("grammar entry");
if (!require("fs").existsSync(path.join(dir, grammar.path))) fail("grammar path " + grammar.path);
if (!manifest.contributes.languages[0].extensions.includes(".zoq")) fail(".zoq not claimed");
// The client module of the package resolves from the extension's own folder.
require.resolve("vscode-languageclient/node", { paths: [dir] });
// extension.js against a stand-in of the editor's API and of the client, which record what
// the extension asks for.
const made = [];
const debug = { providers: {}, factories: {} };
const standIns = {
    vscode: {
        workspace: { getConfiguration: () => ({ get: () => "/opt/zoq/bin/zoq" }) },
        window: {
            activeTextEditor: { document: { languageId: "zoq", uri: { fsPath: "/w/game.zoq" } } },
            showErrorMessage: () => Promise.resolve(),
        },
        debug: {
            registerDebugConfigurationProvider: (type, p) => { debug.providers[type] = p; return {}; },
            registerDebugAdapterDescriptorFactory: (type, f) => { debug.factories[type] = f; return {}; },
        },
        DebugAdapterExecutable: class {
            constructor(command, args) { this.command = command; this.args = args; }
        },
    },
    "vscode-languageclient/node": {
        TransportKind: { stdio: 0 },
        LanguageClient: class {
            constructor(id, name, server, client) { made.push({ id, server, client }); }
            start() { return Promise.resolve(); }
            stop() { return Promise.resolve(); }
            dispose() {}
        },
    },
};
const load = Module._load;
Module._load = (request, ...rest) => standIns[request] || load(request, ...rest);
const extension = require(path.join(dir, manifest.main));
const context = { subscriptions: [] };
extension.activate(context);
if (made.length !== 1) fail("no language client made");
const { server, client } = made[0];
if (server.command !== "/opt/zoq/bin/zoq" || server.args.join(" ") !== "lsp" ||
    server.transport !== undefined)
    fail("server command " + JSON.stringify(server));
if (!client.documentSelector.some((s) => s.language === "zoq")) fail("document selector");
if (context.subscriptions.length !== 3) fail("the client and the debugger are not disposed");
// The debugger type: breakpoints in .zoq files, a launch configuration and `zoq dap`.
if (!manifest.contributes.breakpoints.some((b) => b.language === "zoq")) fail("breakpoints");
const debuggerEntry = manifest.contributes.debuggers.find((d) => d.type === "zoq");
if (!debuggerEntry) fail("no debugger of type zoq");
const launch = debuggerEntry.configurationAttributes.launch;
for (const key of ["program", "args", "cwd", "frontend", "stopOnEntry"])
    if (!launch.properties[key]) fail("launch lacks " + key);
if (debuggerEntry.initialConfigurations[0].program !== "${file}") fail("initial configuration");
if (!debuggerEntry.configurationSnippets.length) fail("no configuration snippets");
const adapter = debug.factories.zoq.createDebugAdapterDescriptor({});
if (adapter.command !== "/opt/zoq/bin/zoq" || adapter.args.join(" ") !== "dap")
    fail("adapter " + JSON.stringify(adapter));
const config = debug.providers.zoq.resolveDebugConfiguration(undefined, {});
if (config.type !== "zoq" || config.request !== "launch" || config.program !== "/w/game.zoq")
    fail("F5 without launch.json " + JSON.stringify(config));
JS

[ "$failures" -eq 0 ] && echo "all VS Code package checks passed"
[ "$failures" -eq 0 ]
