// The TextMate grammar tokenized by vscode-textmate with vscode-oniguruma, the libraries VS Code
// itself highlights with, over every example script: comments, strings, statement keywords and
// built-in calls get their scopes. The keywords come from the scanner's table and the built-in
// names from the dispatcher's rows, so that the grammar is checked against the interpreter.
// Usage: node textmate_test.js ROOT
"use strict";

const fs = require("fs");
const path = require("path");
const vsctm = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");

const root = path.resolve(process.argv[2]);
const grammarFile = path.join(root, "editors/textmate/syntaxes/zoq.tmLanguage.json");

function readSource(relative) {
    return fs.readFileSync(path.join(root, relative), "utf8");
}

// The statement keywords of the scanner's table, without the blank that ends some of them.
function statementKeywords() {
    const table = readSource("src/interpreter/Scanner.cpp");
    const keywords = [...table.matchAll(/^\s*\{"([a-z_]+)[ ;:]?", \w+/gm)].map((m) => m[1]);
    if (keywords.length < 30) throw new Error("the scanner's table was not found");
    return new Set(keywords);
}

// The built-in names of the dispatcher's rows in the family files.
function builtinNames() {
    const folder = path.join(root, "src/builtins");
    const names = new Set();
    for (const file of fs.readdirSync(folder).filter((f) => f.endsWith(".cpp"))) {
        const text = fs.readFileSync(path.join(folder, file), "utf8");
        for (const m of text.matchAll(/\{"([a-z_.]+)", -?\d+, [\w-]+, \w+(?:, true)*\}/g)) names.add(m[1]);
    }
    if (names.size < 30) throw new Error("the dispatcher's rows were not found");
    return names;
}

async function loadGrammar() {
    const wasm = fs.readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm"));
    await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new vsctm.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
            createOnigString: (text) => new oniguruma.OnigString(text),
        }),
        loadGrammar: async (scopeName) =>
            scopeName === "source.zoq"
                ? vsctm.parseRawGrammar(fs.readFileSync(grammarFile, "utf8"), grammarFile)
                : null,
    });
    return registry.loadGrammar("source.zoq");
}

// The scopes of every character of the line.
function scopesOf(line, tokens) {
    const scopes = new Array(line.length).fill([]);
    for (const token of tokens) {
        for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); i++)
            scopes[i] = token.scopes;
    }
    return scopes;
}

// What the line holds, found without the grammar: its comment, its strings, its first word,
// and the built-in calls outside strings and comments.
function expectations(line, keywords, builtins) {
    const found = [];
    let i = 0;
    let first = true;
    while (i < line.length) {
        const c = line[i];
        if (c === "'" || line.startsWith("//", i)) {
            found.push({ what: "comment", from: i, to: line.length, scope: "comment" });
            break;
        }
        if (c === '"') {
            const end = line.indexOf('"', i + 1);
            const to = end < 0 ? line.length : end + 1;
            found.push({ what: "string", from: i, to, scope: "string.quoted.double" });
            i = to;
            first = false;
            continue;
        }
        const word = /^[A-Za-z_][A-Za-z0-9_.]*/.exec(line.slice(i));
        if (word) {
            const name = word[0];
            const after = line[i + name.length];
            if (first && keywords.has(name.toLowerCase()) && (after === " " || after === ";"))
                found.push({ what: "keyword " + name, from: i, to: i + name.length, scope: "keyword" });
            if (builtins.has(name) && after === "(")
                found.push({ what: "built-in " + name, from: i, to: i + name.length,
                             scope: "support.function.builtin" });
            first = false;
            i += name.length;
            continue;
        }
        if (c !== " " && c !== "\t") first = false;
        if (c === ";") first = true;
        i += 1;
    }
    return found;
}

async function main() {
    const grammar = await loadGrammar();
    const keywords = statementKeywords();
    const builtins = builtinNames();
    const examples = fs.readdirSync(path.join(root, "examples")).filter((f) => f.endsWith(".zoq"));
    const failures = [];
    const counts = { comment: 0, string: 0, keyword: 0, "built-in": 0 };
    for (const example of examples) {
        const lines = readSource(path.join("examples", example)).split(/\r?\n/);
        let stack = vsctm.INITIAL;
        lines.forEach((line, number) => {
            const result = grammar.tokenizeLine(line, stack);
            stack = result.ruleStack;
            const scopes = scopesOf(line, result.tokens);
            for (const expected of expectations(line, keywords, builtins)) {
                counts[expected.what.split(" ")[0]] += 1;
                for (let c = expected.from; c < expected.to; c++) {
                    if (!scopes[c].some((s) => s.startsWith(expected.scope))) {
                        failures.push(`${example}:${number + 1}:${c + 1}: ${expected.what} ` +
                                      `has ${scopes[c].join(" ")}, not ${expected.scope}`);
                        break;
                    }
                }
            }
        });
    }
    for (const [what, count] of Object.entries(counts)) {
        if (count === 0) failures.push(`no ${what} in any example: the check saw nothing`);
    }
    for (const failure of failures) console.log("FAIL " + failure);
    const checked = Object.values(counts).reduce((a, b) => a + b, 0);
    console.log(`${checked - failures.length} passed, ${failures.length} failed ` +
                `(${examples.length} examples: ${JSON.stringify(counts)})`);
    process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
    console.log("FAIL " + error.stack);
    process.exit(1);
});
