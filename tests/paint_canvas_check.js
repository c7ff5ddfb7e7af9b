// Runs the page's canvas painter (web/paint_canvas.js) on scenes written by
// the simulator, with a 2D context that records what it is asked to do, and
// checks each scene was painted whole: every fill, stroke, clip and text of
// the scene reaches the context in order, with the scene's texts and with
// finite numbers only, and the context's saves and restores balance.
//
//   node tests/paint_canvas_check.js web/paint_canvas.js scene1.json ...
//
// Exit status 0 when every scene passes; the problems are printed otherwise.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [painterFile, ...sceneFiles] = process.argv.slice(2);
const sandbox = {};
vm.createContext(sandbox);
vm.runInContext(fs.readFileSync(painterFile, "utf8"), sandbox);

// A context that keeps a log of calls and property sets, and complains of
// any number that is not finite (a field the painter misread comes as undefined).
function recordingContext(problems) {
  const log = [];
  let depth = 0;
  const check = (what, values) => {
    for (const v of values) if (typeof v === "number" && !Number.isFinite(v)) problems.push(what + " got " + v);
    for (const v of values) if (v === undefined) problems.push(what + " got undefined");
  };
  const methods = {
    save() { depth++; }, restore() { depth--; },
    measureText(text) { return { width: text.length * 7 }; },
    createLinearGradient(...args) {
      check("createLinearGradient", args);
      return { addColorStop: (...stop) => { check("addColorStop", stop); if (/NaN|undefined/.test(stop[1])) problems.push("stop colour " + stop[1]); } };
    },
  };
  const target = {};
  const ctx = new Proxy(target, {
    get(_, name) {
      if (name === "log") return log;
      if (name === "depth") return depth;
      if (name in target) return target[name];
      return (...args) => {
        check(String(name), args);
        log.push([String(name), ...args]);
        if (methods[name]) return methods[name](...args);
      };
    },
    set(_, name, value) {
      check(String(name), [value]);
      if (typeof value === "string" && /NaN|undefined/.test(value)) problems.push(String(name) + " = " + value);
      target[name] = value;
      return true;
    },
  });
  return ctx;
}

let failed = 0;
for (const file of sceneFiles) {
  const scene = JSON.parse(fs.readFileSync(file, "utf8"));
  const problems = [];
  const ctx = recordingContext(problems);
  try {
    sandbox.paintScene(ctx, scene);
  } catch (error) {
    problems.push("threw " + error.stack);
  }
  // What reached the context, against what the scene holds.
  const painted = ctx.log.filter((c) => ["fill", "stroke", "clip", "fillText"].includes(c[0]));
  const wanted = scene.items.filter((i) => ["fill", "stroke", "clip", "text"].includes(i.kind));
  if (painted.length !== wanted.length) problems.push(`${painted.length} paints for ${wanted.length} primitives`);
  for (let i = 0; i < Math.min(painted.length, wanted.length); i++) {
    const call = painted[i][0], item = wanted[i];
    const expected = item.kind === "text" ? "fillText" : item.kind;
    if (call !== expected) problems.push(`paint ${i}: ${call} for a ${item.kind}`);
    else if (item.kind === "text" && painted[i][1] !== item.text) problems.push(`text ${i}: "${painted[i][1]}" for "${item.text}"`);
  }
  const steps = ctx.log.filter((c) => ["moveTo", "lineTo", "bezierCurveTo", "arc", "closePath"].includes(c[0])).length;
  const sceneSteps = scene.items.reduce((n, i) => n + (i.path ? i.path.length : 0), 0);
  if (steps !== sceneSteps) problems.push(`${steps} path steps for the scene's ${sceneSteps}`);
  if (ctx.depth !== 0) problems.push(`saves and restores do not balance (${ctx.depth})`);
  if (problems.length) {
    failed++;
    console.log(file + ":\n  " + problems.slice(0, 20).join("\n  "));
  } else {
    console.log(`${file}: ${scene.items.length} primitives painted`);
  }
}
process.exit(failed ? 1 : 0);
