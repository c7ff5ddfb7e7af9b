// The canvas painter: paints a frame's scene, as the simulator built it
// (sceneToJson: {width, height, items}), onto a 2D context whose canvas is
// scene.width x scene.height pixels. It decides nothing about the picture;
// each primitive is one or two calls of the context, the same ones the cairo
// painter makes. Texts use the browser's serif (bold, the title face) and
// sans-serif (the body face), fitted to the width the scene measured.
//
//   paintScene(canvas.getContext("2d"), JSON.parse(sceneJson));
//
// A plain script (no modules): it defines the global paintScene, and
// paintSceneLoadFonts for the page to call once, early.

// [SECTION] Paths and paints

function paintSceneColour(c) {
  return "rgba(" + Math.round(c[0] * 255) + "," + Math.round(c[1] * 255) + "," + Math.round(c[2] * 255) + "," + c[3] + ")";
}

// Path steps: ["M", x, y], ["L", x, y], ["C", x1, y1, x2, y2, x, y],
// ["A", cx, cy, r, from, to], ["N", ...] (the other way round), ["Z"].
function paintScenePath(ctx, path) {
  ctx.beginPath();
  for (const s of path) {
    if (s[0] === "M") ctx.moveTo(s[1], s[2]);
    else if (s[0] === "L") ctx.lineTo(s[1], s[2]);
    else if (s[0] === "C") ctx.bezierCurveTo(s[1], s[2], s[3], s[4], s[5], s[6]);
    else if (s[0] === "A") ctx.arc(s[1], s[2], s[3], s[4], s[5], false);
    else if (s[0] === "N") ctx.arc(s[1], s[2], s[3], s[4], s[5], true);
    else if (s[0] === "Z") ctx.closePath();
  }
}

// The item's colour, or its linear gradient.
function paintSceneStyle(ctx, item) {
  if (!item.gradient) return paintSceneColour(item.colour);
  const g = item.gradient;
  const gradient = ctx.createLinearGradient(g.x0, g.y0, g.x1, g.y1);
  for (const stop of g.stops) gradient.addColorStop(stop[0], paintSceneColour(stop.slice(1)));
  return gradient;
}

// [SECTION] Texts

const kSceneFonts = { title: "bold {size}px serif", body: "{size}px sans-serif" };
// Every text is set in one size per face and scaled to its own: the browser
// loads a font for each size it is asked for (1 to 15 ms in software, the
// most of a menu page's first frame, and the cards' texts grow through many
// sizes as they turn), while a scaled text costs no more than a plain one.
// The context's scale keeps the glyphs rendered at the size they land at.
const kSceneTextSetSize = 64;  // pixels

function paintSceneFont(face) {
  return kSceneFonts[face].replace("{size}", kSceneTextSetSize);
}

// Loads both faces before a frame needs them, so that the first text painted
// does not pay for it (15 ms or more); the page calls it once, when it has
// painted its first frame.
function paintSceneLoadFonts(ctx) {
  for (const face in kSceneFonts) {
    ctx.font = paintSceneFont(face);
    ctx.measureText("Ability Cards $0123456789");
  }
}

// One line, its baseline from (x, y), sizeY pixels tall, stretched or
// narrowed to the width the scene measured with its own faces, so that it
// ends where the scene says whatever font the browser picked.
function paintSceneText(ctx, item) {
  ctx.font = paintSceneFont(item.face);
  const measured = ctx.measureText(item.text).width;
  if (!(measured > 0) || !(item.width > 0) || !(item.sizeY > 0)) return;
  ctx.save();
  ctx.translate(item.x, item.y);
  ctx.scale(item.width / measured, item.sizeY / kSceneTextSetSize);
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  ctx.fillStyle = paintSceneColour(item.colour);
  ctx.fillText(item.text, 0, 0);
  ctx.restore();
}

// [SECTION] Scene

function paintScene(ctx, scene) {
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, scene.width, scene.height);
  ctx.save();
  for (const item of scene.items) {
    if (item.kind === "fill") {
      paintScenePath(ctx, item.path);
      ctx.fillStyle = paintSceneStyle(ctx, item);
      ctx.fill();
    } else if (item.kind === "stroke") {
      paintScenePath(ctx, item.path);
      ctx.strokeStyle = paintSceneStyle(ctx, item);
      ctx.lineWidth = item.lineWidth;
      ctx.lineCap = item.roundCap ? "round" : "butt";
      ctx.stroke();
    } else if (item.kind === "text") {
      paintSceneText(ctx, item);
    } else if (item.kind === "clip") {
      paintScenePath(ctx, item.path);
      ctx.clip();
    } else if (item.kind === "save") {
      ctx.save();
    } else if (item.kind === "restore") {
      ctx.restore();
    } else if (item.kind === "transform") {
      ctx.translate(item.x, item.y);
      ctx.rotate(item.rotation);
    }
  }
  ctx.restore();
}
