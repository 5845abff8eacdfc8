// The Zoq extension: starts `zoq lsp` for .zoq files through the language client, which brings
// the checker's problems, completion, hover, signature help and navigation into the editor, and
// `zoq dap` for the debugger type zoq, which runs and debugs a script.
"use strict";

const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function zoqCommand() {
    return vscode.workspace.getConfiguration("zoq").get("serverPath") || "zoq";
}

// F5 without a launch.json debugs the script in the editor; a launch without a program names it.
const configurationProvider = {
    resolveDebugConfiguration(folder, config) {
        if (!config.type && !config.request && !config.name) {
            const editor = vscode.window.activeTextEditor;
            if (editor && editor.document.languageId === "zoq") {
                config.type = "zoq";
                config.request = "launch";
                config.name = "Debug the Zoq script";
                config.program = editor.document.uri.fsPath;
            }
        }
        if (!config.program) {
            return vscode.window.showErrorMessage("A Zoq launch needs the program to run.")
                .then(() => undefined);
        }
        return config;
    },
};

const adapterFactory = {
    createDebugAdapterDescriptor() {
        return new vscode.DebugAdapterExecutable(zoqCommand(), ["dap"]);
    },
};

function activate(context) {
    // stdio is the client's default; naming the transport would add --stdio to the arguments.
    const serverOptions = { command: zoqCommand(), args: ["lsp"] };
    const clientOptions = {
        documentSelector: [
            { scheme: "file", language: "zoq" },
            { scheme: "untitled", language: "zoq" },
        ],
    };
    client = new LanguageClient("zoq", "Zoq language server", serverOptions, clientOptions);
    context.subscriptions.push(client);
    context.subscriptions.push(
        vscode.debug.registerDebugConfigurationProvider("zoq", configurationProvider),
        vscode.debug.registerDebugAdapterDescriptorFactory("zoq", adapterFactory));
    return client.start();
}

function deactivate() {
    return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
