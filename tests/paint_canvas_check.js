// Runs the page's canvas painter (web/paint_canvas.js) on scenes written by
// the simulator as the page receives them, in order (scene.numbers,
// scene.texts, scene.styles and scene.started beside each scene.json: the
// list and tables of sceneToListKeepingTables, the tables kept from the
// scenes before and the times they started afresh; the painter's tables
// take only what was added, as the page's do), with
// a 2D context that records what it is asked to do, and checks each scene
// was painted whole against its JSON: every fill, stroke, clip and text
// reaches the context in order, with the scene's texts, colours and path
// values (to a float's precision) and finite numbers only, each text lands
// where the scene's transforms put it, as wide as the scene measured it, the
// prompt boxes arrive, and the context's saves and restores balance.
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
// The context's transform: [a, b, c, d, e, f] as setTransform takes them.
const identity = () => [1, 0, 0, 1, 0, 0];
function moved(m, x, y) { return [m[0], m[1], m[2], m[3], m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]]; }
function turned(m, r) {
  const cos = Math.cos(r), sin = Math.sin(r);
  return [m[0] * cos + m[2] * sin, m[1] * cos + m[3] * sin, m[2] * cos - m[0] * sin, m[3] * cos - m[1] * sin, m[4], m[5]];
}
function scaled(m, sx, sy) { return [m[0] * sx, m[1] * sx, m[2] * sy, m[3] * sy, m[4], m[5]]; }

function recordingContext(problems) {
  const log = [];
  let depth = 0;
  let matrix = identity();
  const savedMatrices = [];
  const check = (what, values) => {
    for (const v of values) if (typeof v === "number" && !Number.isFinite(v)) problems.push(what + " got " + v);
    for (const v of values) if (v === undefined) problems.push(what + " got undefined");
  };
  const methods = {
    save() { depth++; savedMatrices.push(matrix); },
    restore() { depth--; matrix = savedMatrices.pop() || identity(); },
    setTransform(...m) { matrix = m; },
    translate(x, y) { matrix = moved(matrix, x, y); },
    rotate(r) { matrix = turned(matrix, r); },
    scale(sx, sy) { matrix = scaled(matrix, sx, sy); },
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
        // A paint carries the transform it was made in; a fill or a text the
        // fill style it was painted in.
        const paint = ["fill", "stroke", "clip", "fillText"].includes(name);
        log.push([String(name), ...args, ...(paint ? [matrix] : []),
                  ...(name === "fill" || name === "fillText" ? [target.fillStyle] : [])]);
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

function floats(file) {
  const bytes = fs.readFileSync(file);
  return new Float32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
}

const near = (a, b) => Math.abs(a - b) <= 1e-3 * Math.max(1, Math.abs(b));
// Whether a colour style "rgba(r,g,b,a)" is the JSON colour [r, g, b, a] (0..1).
function sameColour(style, c) {
  const v = /^rgba\(([^,]+),([^,]+),([^,]+),([^)]+)\)$/.exec(style);
  if (!v) return false;
  return [0, 1, 2].every((k) => Math.abs(Number(v[k + 1]) - c[k] * 255) <= 1) && near(Number(v[4]), c[3]);
}

let failed = 0;
const tables = sandbox.paintSceneTables();
let started = -1, textBytesRead = 0, styleFloatsRead = 0;
for (const file of sceneFiles) {
  const scene = JSON.parse(fs.readFileSync(file, "utf8"));
  const base = file.replace(/\.json$/, "");
  const numbers = floats(base + ".numbers"), styles = floats(base + ".styles");
  const texts = fs.readFileSync(base + ".texts");
  const problems = [];
  const ctx = recordingContext(problems);
  try {
    const startedNow = Number(fs.readFileSync(base + ".started", "utf8"));
    if (startedNow !== started) {
      started = startedNow;
      textBytesRead = styleFloatsRead = 0;
      sandbox.paintSceneClearTables(tables);
    }
    sandbox.paintSceneAddTexts(tables, texts.subarray(textBytesRead).toString("utf8"));
    textBytesRead = texts.length;
    sandbox.paintSceneAddStyles(ctx, tables, styles, styleFloatsRead, styles.length);
    styleFloatsRead = styles.length;
    sandbox.paintScene(ctx, numbers, 0, numbers.length, tables);
    const boxes = sandbox.paintScenePrompts(numbers, 0, []);
    if (boxes.length !== scene.prompts.length) problems.push(`${boxes.length} prompt boxes for ${scene.prompts.length}`);
    for (let i = 0; i < Math.min(boxes.length, scene.prompts.length); i++)
      for (const field of ["x", "y", "width", "height"])
        if (!near(boxes[i][field], scene.prompts[i][field])) problems.push(`prompt ${i} ${field}: ${boxes[i][field]}`);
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
    const style = painted[i][painted[i].length - 1];
    if ((item.kind === "fill" || item.kind === "text") && !item.gradient && !sameColour(style, item.colour))
      problems.push(`paint ${i}: colour ${style} for ${JSON.stringify(item.colour)}`);
  }
  // Each path made in the transform the scene's own transforms (replayed
  // from the JSON) set; each text's place, direction and width: its start
  // and the end of its baseline where they put them, the recording context
  // measuring 7 units a character.
  const matrixOf = (call) => call[call.length - (call[0] === "fill" || call[0] === "fillText" ? 2 : 1)];
  let sceneMatrix = identity();
  const sceneSaved = [];
  let paintAt = 0;
  for (const item of scene.items) {
    if (item.kind === "save") sceneSaved.push(sceneMatrix);
    else if (item.kind === "restore") sceneMatrix = sceneSaved.pop() || identity();
    else if (item.kind === "transform") sceneMatrix = turned(moved(sceneMatrix, item.x, item.y), item.rotation);
    else if (paintAt >= painted.length) break;
    else if (item.kind !== "text") {
      const m = matrixOf(painted[paintAt++]);
      if (m.some((v, k) => !near(v, sceneMatrix[k]))) {
        problems.push(`${item.kind} made in [${m}] for [${sceneMatrix}]`);
        break;
      }
    } else {
      const call = painted[paintAt++], m = matrixOf(call), x = call[2], y = call[3];
      const measured = call[1].length * 7;
      const start = moved(m, x, y), end = moved(m, x + measured, y);
      const wantStart = moved(sceneMatrix, item.x, item.y), wantEnd = moved(sceneMatrix, item.x + item.width, item.y);
      const off = (p, q) => Math.hypot(p[4] - q[4], p[5] - q[5]);
      if (off(start, wantStart) > 0.01 || off(end, wantEnd) > 0.01) {
        problems.push(`text "${item.text}": from ${start.slice(4)} to ${end.slice(4)} for ${wantStart.slice(4)} to ${wantEnd.slice(4)}`);
        break;
      }
    }
  }
  // The path steps' values, in order, against the JSON's.
  const stepCalls = {moveTo: "M", lineTo: "L", bezierCurveTo: "C", arc: "A", closePath: "Z"};
  const steps = ctx.log.filter((c) => c[0] in stepCalls);
  const sceneSteps = scene.items.flatMap((i) => i.path || []);
  if (steps.length !== sceneSteps.length) problems.push(`${steps.length} path steps for the scene's ${sceneSteps.length}`);
  for (let i = 0; i < Math.min(steps.length, sceneSteps.length); i++) {
    const call = steps[i], step = sceneSteps[i];
    const letter = call[0] === "arc" && call[6] ? "N" : stepCalls[call[0]];
    const values = call.slice(1, 1 + step.length - 1);
    if (letter !== step[0] || values.some((v, k) => !near(v, step[k + 1]))) {
      problems.push(`step ${i}: ${JSON.stringify(call)} for ${JSON.stringify(step)}`);
      break;
    }
  }
  if (ctx.depth !== 0) problems.push(`saves and restores do not balance (${ctx.depth})`);
  if (problems.length) {
    failed++;
    console.log(file + ":\n  " + problems.slice(0, 20).join("\n  "));
  } else {
    console.log(`${file}: ${scene.items.length} primitives painted`);
  }
}
process.exit(failed ? 1 : 0);
