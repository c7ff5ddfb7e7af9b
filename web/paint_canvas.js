// The canvas painter: paints a frame's scene, as the simulator built it and
// handed it over (sceneToList in sim/preview/scene.h: a list of 32-bit
// floats, and tables of texts and styles the list names by index), onto a
// 2D context whose canvas is the scene's width x height pixels. It decides
// nothing about the picture; each primitive is one or two calls of the
// context, the same ones the cairo painter makes. Texts use the browser's
// serif (bold, the title face) and sans-serif (the body face), fitted to the
// width the scene measured.
//
//   var tables = paintSceneTables();                  // once
//   paintSceneAddTexts(tables, addedTexts);           // texts added to the texts table
//   paintSceneAddStyles(ctx, tables, styles, s, e);   // paints added to the styles table
//   paintSceneClearTables(tables);                    // when the tables start afresh
//   paintScene(ctx, numbers, start, end, tables);     // each frame that changed
//
// `numbers` and `styles` are Float32Arrays (the page passes its views of the
// module's memory, with the list's place in them), so painting a frame reads
// the list in place and allocates nothing of its own: the styles (colours,
// gradients) are made once per table, each character is measured once.
//
// A plain script (no modules): it defines these globals, and
// paintSceneLoadFonts for the page to call once, early.

// [SECTION] The list's codes (scene.h)

var kSceneKind = {fill: 0, stroke: 1, text: 2, clip: 3, save: 4, restore: 5, transform: 6};
var kSceneStep = {moveTo: 0, lineTo: 1, curveTo: 2, arc: 3, arcNegative: 4, close: 5};
var kScenePromptValues = 5;  // a prompt box: control, x, y, width, height

// [SECTION] Tables

// The tables a list names by index, as the context uses them: the texts,
// their widths at the set size (worked out on first use), the styles; the
// advance of every character measured so far, per face, kept when the
// tables start afresh (Latin-1 in an array, the rest in a map); and the
// transform the list has set so far with the ones saved under it
// (paintScene). The scene's tables only grow, until they start afresh: so
// do these.
function paintSceneTables() {
  return {texts: [], widths: [], styles: [],
          advances: [0, 1].map(function () { return {latin1: new Float64Array(256).fill(NaN), others: new Map()}; }),
          transform: {matrix: new Float64Array(6), saved: [], depth: 0, placed: true}};
}

function paintSceneClearTables(tables) {
  tables.texts.length = 0;
  tables.widths.length = 0;
  tables.styles.length = 0;
}

// Texts added to the texts table: UTF-8 texts, each ended by a zero byte,
// already decoded.
function paintSceneAddTexts(tables, decoded) {
  var added = decoded.split('\0');
  added.pop();  // after the last zero byte
  for (var i = 0; i < added.length; ++i) {
    tables.texts.push(added[i]);
    tables.widths.push(NaN, NaN);  // per face: not worked out yet
  }
}

// The width of `text` in `face` at the set size, the context's font set to
// it: the sum of its characters' advances, each measured once. The texts
// are set without kerning and ligatures (paintScene), so that the sum is
// the width the browser paints, and measuring a text the page has not shown
// before costs a few lookups instead of a call into the browser's shaping.
function paintSceneMeasure(ctx, tables, text, face) {
  var advances = tables.advances[face], width = 0;
  for (var i = 0; i < text.length; ++i) {
    var code = text.charCodeAt(i), advance;
    if (code < 256) {
      advance = advances.latin1[code];
      if (advance !== advance) advance = advances.latin1[code] = ctx.measureText(text[i]).width;
    } else {
      var pair = code >= 0xd800 && code < 0xdc00 && i + 1 < text.length;
      var character = pair ? text.substr(i++, 2) : text[i];  // a surrogate pair is one character
      advance = advances.others.get(character);
      if (advance === undefined) advances.others.set(character, advance = ctx.measureText(character).width);
    }
    width += advance;
  }
  return width;
}

function paintSceneColour(r, g, b, a) {
  return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
}

// Paints added to the styles table, styles[start] to styles[end]: per
// style its stop count k, its gradient's line x0 y0 x1 y1, then max(k, 1)
// stops of offset, red, green, blue, alpha; a plain colour (k = 0) becomes a
// colour string.
function paintSceneAddStyles(ctx, tables, styles, start, end) {
  var made = tables.styles;
  for (var i = start; i < end;) {
    var stops = styles[i];
    if (stops === 0) {
      made.push(paintSceneColour(styles[i + 6], styles[i + 7], styles[i + 8], styles[i + 9]));
      i += 10;
      continue;
    }
    var gradient = ctx.createLinearGradient(styles[i + 1], styles[i + 2], styles[i + 3], styles[i + 4]);
    i += 5;
    for (var s = 0; s < stops; ++s, i += 5)
      gradient.addColorStop(styles[i], paintSceneColour(styles[i + 1], styles[i + 2], styles[i + 3], styles[i + 4]));
    made.push(gradient);
  }
}

// [SECTION] Paths

// The path at numbers[at]: its length, then its steps. Returns where it ends.
function paintScenePath(ctx, n, at) {
  var end = at + 1 + n[at];
  ctx.beginPath();
  for (var i = at + 1; i < end;) {
    var op = n[i];
    if (op === kSceneStep.moveTo) { ctx.moveTo(n[i + 1], n[i + 2]); i += 3; }
    else if (op === kSceneStep.lineTo) { ctx.lineTo(n[i + 1], n[i + 2]); i += 3; }
    else if (op === kSceneStep.curveTo) { ctx.bezierCurveTo(n[i + 1], n[i + 2], n[i + 3], n[i + 4], n[i + 5], n[i + 6]); i += 7; }
    else if (op === kSceneStep.arc) { ctx.arc(n[i + 1], n[i + 2], n[i + 3], n[i + 4], n[i + 5], false); i += 6; }
    else if (op === kSceneStep.arcNegative) { ctx.arc(n[i + 1], n[i + 2], n[i + 3], n[i + 4], n[i + 5], true); i += 6; }
    else { ctx.closePath(); i += 1; }
  }
  return end;
}

// [SECTION] Texts

// Every text is set in one size per face and scaled to its own: the browser
// loads a font for each size it is asked for (1 to 15 ms in software, the
// most of a menu page's first frame, and the cards' texts grow through many
// sizes as they turn), while a scaled text costs no more than a plain one.
// The context's scale keeps the glyphs rendered at the size they land at.
var kSceneTextSetSize = 64;  // pixels
// The font of each of the list's face codes (0 body, 1 title) at that size.
var kSceneFontOfFace = [kSceneTextSetSize + 'px sans-serif', 'bold ' + kSceneTextSetSize + 'px serif'];

// Loads both faces before a frame needs them, so that the first text painted
// does not pay for it (15 ms or more); the page calls it once, when it has
// painted its first frame.
function paintSceneLoadFonts(ctx) {
  for (var face = 0; face < kSceneFontOfFace.length; ++face) {
    ctx.font = kSceneFontOfFace[face];
    ctx.measureText('Ability Cards $0123456789');
  }
}

// One line: text, face, sizeX, sizeY, width, x, y, style at numbers[at],
// its baseline from (x, y), sizeY pixels tall, stretched or narrowed to the
// width the scene measured with its own faces, so that it ends where the
// scene says whatever font the browser picked. It is placed with one
// setTransform (the list's transform, moved to its place and scaled), which
// the next path puts back (paintScenePlace).
function paintSceneText(ctx, n, at, tables) {
  var index = n[at], face = n[at + 1], sizeY = n[at + 3], width = n[at + 4];
  var text = tables.texts[index];
  ctx.font = kSceneFontOfFace[face];
  var measured = tables.widths[index * 2 + face];
  if (measured !== measured) {  // NaN: not worked out yet
    measured = paintSceneMeasure(ctx, tables, text, face);
    tables.widths[index * 2 + face] = measured;
  }
  if (!(measured > 0) || !(width > 0) || !(sizeY > 0)) return;
  var t = tables.transform, m = t.matrix, x = n[at + 5], y = n[at + 6];
  var sx = width / measured, sy = sizeY / kSceneTextSetSize;
  ctx.setTransform(m[0] * sx, m[1] * sx, m[2] * sy, m[3] * sy, m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
  t.placed = false;
  ctx.fillStyle = tables.styles[n[at + 7]];
  ctx.fillText(text, 0, 0);
}

// [SECTION] Transforms
// The list's transform is kept here as a matrix (a b c d e f, as
// setTransform takes it): a transform item moves and turns it, a save and a
// restore keep and take back a copy. The context has it whenever a path is
// built or the context is saved; a text leaves its own in the context.

function paintSceneResetTransform(t) {
  t.matrix.set([1, 0, 0, 1, 0, 0]);
  t.depth = 0;
  t.placed = true;
}

// The list's transform into the context, if a text left another there.
function paintScenePlace(ctx, t) {
  if (t.placed) return;
  var m = t.matrix;
  ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
  t.placed = true;
}

// Moved to (x, y), then turned by `rotation` radians.
function paintSceneMoveAndTurn(t, x, y, rotation) {
  var m = t.matrix, cos = Math.cos(rotation), sin = Math.sin(rotation);
  var a = m[0], b = m[1], c = m[2], d = m[3];
  m[4] += a * x + c * y;
  m[5] += b * x + d * y;
  m[0] = a * cos + c * sin;
  m[1] = b * cos + d * sin;
  m[2] = c * cos - a * sin;
  m[3] = d * cos - b * sin;
  t.placed = false;
}

function paintSceneSave(ctx, t) {
  paintScenePlace(ctx, t);  // the context keeps the list's transform with the rest
  ctx.save();
  if (t.depth === t.saved.length) t.saved.push(new Float64Array(6));  // kept for later frames
  t.saved[t.depth++].set(t.matrix);
}

function paintSceneRestore(ctx, t) {
  ctx.restore();
  if (t.depth > 0) t.matrix.set(t.saved[--t.depth]);
  t.placed = true;  // the context took back what it had at the save
}

// [SECTION] Scene

// The scene whose list is numbers[start] to numbers[end].
function paintScene(ctx, n, start, end, tables) {
  var width = n[start], height = n[start + 1], t = tables.transform;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, width, height);
  // Set for good (the context keeps them from frame to frame, until the
  // canvas is resized): setting them again makes the browser look its fonts
  // up again. A text's width is then its characters' (paintSceneMeasure).
  if (ctx.fontKerning !== 'none') ctx.fontKerning = 'none';
  if (ctx.textRendering !== 'optimizeSpeed') ctx.textRendering = 'optimizeSpeed';
  ctx.save();
  ctx.textBaseline = 'alphabetic';  // every text: its baseline from its left end
  ctx.textAlign = 'left';
  paintSceneResetTransform(t);
  for (var at = start + 3 + n[start + 2] * kScenePromptValues; at < end;) {
    var kind = n[at];
    if (kind === kSceneKind.fill) {
      paintScenePlace(ctx, t);
      ctx.fillStyle = tables.styles[n[at + 1]];
      at = paintScenePath(ctx, n, at + 2);
      ctx.fill();
    } else if (kind === kSceneKind.stroke) {
      paintScenePlace(ctx, t);
      ctx.strokeStyle = tables.styles[n[at + 1]];
      ctx.lineWidth = n[at + 2];
      ctx.lineCap = n[at + 3] ? 'round' : 'butt';
      at = paintScenePath(ctx, n, at + 4);
      ctx.stroke();
    } else if (kind === kSceneKind.text) {
      paintSceneText(ctx, n, at + 1, tables);
      at += 9;
    } else if (kind === kSceneKind.clip) {
      paintScenePlace(ctx, t);
      at = paintScenePath(ctx, n, at + 1);
      ctx.clip();
    } else if (kind === kSceneKind.save) {
      paintSceneSave(ctx, t);
      at += 1;
    } else if (kind === kSceneKind.restore) {
      paintSceneRestore(ctx, t);
      at += 1;
    } else {  // transform
      paintSceneMoveAndTurn(t, n[at + 1], n[at + 2], n[at + 3]);
      at += 4;
    }
  }
  ctx.restore();
}

// The prompt boxes of the list at numbers[start], read into `boxes` (kept
// objects, reused): {control: index in the table of controls, x, y, width,
// height}; boxes.length becomes their count.
function paintScenePrompts(n, start, boxes) {
  var count = n[start + 2];
  for (var i = 0; i < count; ++i) {
    var at = start + 3 + i * kScenePromptValues;
    var box = boxes[i] || (boxes[i] = {control: 0, x: 0, y: 0, width: 0, height: 0});
    box.control = n[at];
    box.x = n[at + 1];
    box.y = n[at + 2];
    box.width = n[at + 3];
    box.height = n[at + 4];
  }
  boxes.length = count;
  return boxes;
}
