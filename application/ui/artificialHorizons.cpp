// Artificial horizons (see artificialHorizons.h): the attitude read and clamped, the scene turned by the
// roll, and the two instruments painted from it. A size or centre that cannot be painted (a size under one
// pixel among them) draws nothing, and a size beyond any display is held to kMaxSize before it reaches the
// draw list's arithmetic. Main thread.
//
// Index of this file:
// [SECTION] Attitude and the turned scene
// [SECTION] Parts both instruments share
// [SECTION] Round indicator
// [SECTION] Square indicator
#include "artificialHorizons.h"

#include "imuChannelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

const float MAX_PITCH_ANGLE = 30.0f;
const float MAX_ROLL_ANGLE = 60.0f;
const float PITCH_SCALE_SPACING = 10.0f;

const ImU32 kBackground = IM_COL32(50, 50, 50, 255);
const ImU32 kSky = IM_COL32(135, 206, 235, 255);
const ImU32 kGround = IM_COL32(139, 69, 19, 255);
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
const ImU32 kMarker = IM_COL32(255, 255, 255, 150);
const ImU32 kRollScale = IM_COL32(100, 100, 100, 100);
const ImU32 kLabelBackground = IM_COL32(0, 0, 0, 200);
const ImU32 kBlack = IM_COL32(0, 0, 0, 255);
const ImU32 kYellow = IM_COL32(255, 255, 0, 255);
const ImU32 kRed = IM_COL32(255, 0, 0, 255);

const double kPi = 3.14159265358979323846;

// Four times the width of a 4K display: far beyond any instrument a host can show, and still a radius
// whose circle segment count the draw list computes (one past 2^31 pixels wraps its table index).
const float kMaxSize = 16384.0f;
// One pixel: nothing smaller shows, and the disc's radius stays well clear of the sizes the draw list
// gives no circle segments.
const float kMinSize = 1.0f;

//-----------------------------------------------------------------------------
// [SECTION] Attitude and the turned scene
//-----------------------------------------------------------------------------

// One frame's attitude as shown, and the geometry every part of an instrument derives from it.
struct Scene
{
    ImVec2 c;
    float size = 0.0f;
    float r = 0.0f;                         // disc radius, or the square's half side
    float roll = 0.0f, pitch = 0.0f;        // clamped for display
    float yaw = 0.0f;                       // as read
    float horizonY = 0.0f;                  // where the untransformed horizon runs
    float cosTheta = 1.0f, sinTheta = 0.0f; // the scene turns by -roll

    // Turns a point of the moving scene (sky, ground, horizon, ladder) about the centre.
    ImVec2 turn(float x, float y) const
    {
        const float dx = x - c.x, dy = y - c.y;
        return ImVec2(c.x + dx * cosTheta - dy * sinTheta, c.y + dx * sinTheta + dy * cosTheta);
    }
};

} // namespace

// A centre or size that is not finite, or a size under one pixel, has no instrument to paint: the draw list
// would index its circle table with it or assert on the clip rectangle made from it, and a radius it
// rounds to zero gets no circle segments, by which its arc path then divides.
static bool prv_isPaintable(const ImVec2& center, float size)
{
    return std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(size) && size >= kMinSize;
}

static Scene prv_scene(const ImVec2& center, float size)
{
    Scene s;
    s.c = center;
    s.size = size;
    s.r = 0.45f * size;
    float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
    if (!nui::getIMUDataForComponents(roll, pitch, yaw))
        roll = pitch = yaw = 0.0f;
    s.pitch = std::clamp(pitch, -MAX_PITCH_ANGLE, MAX_PITCH_ANGLE);
    s.roll = std::clamp(roll, -MAX_ROLL_ANGLE, MAX_ROLL_ANGLE);
    s.yaw = yaw;
    // A positive pitch moves the horizon down; MAX_PITCH_ANGLE moves it by 0.3 × size.
    s.horizonY = center.y + s.pitch / MAX_PITCH_ANGLE * (0.3f * size);
    const float theta = static_cast<float>(static_cast<double>(-s.roll) * kPi / 180.0);
    s.cosTheta = std::cos(theta);
    s.sinTheta = std::sin(theta);
    return s;
}

static float prv_distance(ImVec2 a, ImVec2 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

static bool prv_insideDisc(const Scene& s, ImVec2 p, float radius)
{
    return prv_distance(p, s.c) <= radius;
}

static bool prv_insideSquare(const Scene& s, ImVec2 p, float half)
{
    return p.x >= s.c.x - half && p.x <= s.c.x + half && p.y >= s.c.y - half && p.y <= s.c.y + half;
}

//-----------------------------------------------------------------------------
// [SECTION] Parts both instruments share
//-----------------------------------------------------------------------------

// The label of a ladder rung or a roll-scale tick: its angle without sign.
static void prv_angleLabel(float degrees, char (&label)[16])
{
    std::snprintf(label, sizeof(label), "%d", static_cast<int>(std::lround(std::fabs(degrees))));
}

// Two short upright ticks on the horizon that show it is banked, only past 5 degrees of roll.
static void prv_horizonMarkers(ImDrawList* drawList, const Scene& s)
{
    if (std::fabs(s.roll) <= 5.0f)
        return;
    const float tick = 0.1f * s.size;
    const float halfSpan = 0.15f * s.size;
    for (const float x : {s.c.x - halfSpan, s.c.x + halfSpan})
    {
        const ImVec2 p = s.turn(x, s.horizonY);
        drawList->AddLine(ImVec2(p.x, p.y - tick * 0.5f), ImVec2(p.x, p.y + tick * 0.5f), kMarker, 2.0f);
    }
}

// Rungs every PITCH_SCALE_SPACING degrees, shorter the steeper, each labelled with its angle. A rung is left
// out whole when an end leaves the instrument; its label also when it leaves the inner 0.8 of it.
template <typename Inside> static void prv_pitchLadder(ImDrawList* drawList, const Scene& s, Inside inside)
{
    for (float a = -MAX_PITCH_ANGLE; a <= MAX_PITCH_ANGLE; a += PITCH_SCALE_SPACING)
    {
        if (a == 0.0f)
            continue;
        const float offset = a / MAX_PITCH_ANGLE * (0.3f * s.size);
        const float length = 0.4f * s.size * (1.0f - std::fabs(a) / MAX_PITCH_ANGLE);
        const float y = s.horizonY + offset;
        const ImVec2 p1 = s.turn(s.c.x - length * 0.5f, y);
        const ImVec2 p2 = s.turn(s.c.x + length * 0.5f, y);
        if (!inside(p1, s.r) || !inside(p2, s.r))
            continue;
        drawList->AddLine(p1, p2, kWhite, 2.0f);

        char label[16];
        prv_angleLabel(a, label);
        const ImVec2 anchor = s.turn(s.c.x + 0.6f * length, y - 8.0f);
        if (!inside(anchor, 0.8f * s.r))
            continue;
        const ImVec2 text = ImGui::CalcTextSize(label);
        drawList->AddRectFilled(ImVec2(anchor.x - 3.0f, anchor.y - 3.0f),
                                ImVec2(anchor.x + text.x + 3.0f, anchor.y + text.y + 3.0f), kWhite, 0.0f);
        drawList->AddText(anchor, kBlack, label);
    }
}

static void prv_aircraftSymbol(ImDrawList* drawList, const Scene& s)
{
    const float cx = s.c.x, cy = s.c.y;
    drawList->AddLine(ImVec2(cx - 12.0f, cy), ImVec2(cx + 12.0f, cy), kYellow, 2.0f);
    drawList->AddLine(ImVec2(cx, cy - 12.0f), ImVec2(cx, cy + 12.0f), kYellow, 2.0f);
    drawList->AddLine(ImVec2(cx - 18.0f, cy), ImVec2(cx - 9.6f, cy), kYellow, 2.0f);
    drawList->AddLine(ImVec2(cx + 9.6f, cy), ImVec2(cx + 18.0f, cy), kYellow, 2.0f);
    drawList->AddCircleFilled(s.c, 3.0f, kYellow);
}

// The angles as numbers, centred 20 px below the instrument. Formatted into a bounded buffer: a yaw is
// shown as read, and a float prints with up to 39 digits.
static void prv_readout(ImDrawList* drawList, const Scene& s)
{
    char text[160];
    std::snprintf(text, sizeof(text), "Roll: %.0f\xc2\xb0 Pitch: %.0f\xc2\xb0 Yaw: %.0f\xc2\xb0",
                  static_cast<double>(s.roll), static_cast<double>(s.pitch), static_cast<double>(s.yaw));
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 q(s.c.x - size.x * 0.5f, s.c.y + s.r + 20.0f);
    const ImVec2 min(q.x - 5.0f, q.y - 3.0f);
    const ImVec2 max(q.x + size.x + 5.0f, q.y + size.y + 3.0f);
    drawList->AddRectFilled(min, max, kLabelBackground, 0.0f);
    drawList->AddRect(min, max, kWhite, 0.0f, 0, 1.0f);
    drawList->AddText(q, kWhite, text);
}

namespace nui
{

//-----------------------------------------------------------------------------
// [SECTION] Round indicator
//-----------------------------------------------------------------------------

void renderArtificialHorizon(const ImVec2& center, float size)
{
    if (!prv_isPaintable(center, size))
        return;
    const Scene s = prv_scene(center, std::min(size, kMaxSize));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const float cx = s.c.x, cy = s.c.y, r = s.r;

    drawList->AddCircleFilled(s.c, r, kBackground);
    drawList->AddCircle(s.c, r, kWhite, 0, 2.0f);

    // Sky and ground as horizontal chords of the disc, turned with the scene; the colour is chosen on the
    // untransformed height, so the boundary is the turned horizon.
    const int kScanlines = 1000;
    for (int i = 0; i < kScanlines; ++i)
    {
        const float y = (cy - r) + 2.0f * r * static_cast<float>(i) / static_cast<float>(kScanlines - 1);
        const float halfChord = std::sqrt(r * r - (y - cy) * (y - cy));
        if (!(halfChord > 0.0f)) // the end lines, where rounding can also leave the root undefined
            continue;
        drawList->AddLine(s.turn(cx - halfChord, y), s.turn(cx + halfChord, y),
                          y < s.horizonY ? kSky : kGround, 1.0f);
    }

    // The horizon line: the chord of the disc along the turned horizon.
    const ImVec2 a = s.turn(cx - r, s.horizonY);
    const ImVec2 b = s.turn(cx + r, s.horizonY);
    const ImVec2 d(b.x - a.x, b.y - a.y);
    if (d.x != 0.0f || d.y != 0.0f)
    {
        const ImVec2 ac(a.x - cx, a.y - cy);
        const float qa = d.x * d.x + d.y * d.y;
        const float qb = 2.0f * (ac.x * d.x + ac.y * d.y);
        const float qk = ac.x * ac.x + ac.y * ac.y - r * r;
        const float discriminant = qb * qb - 4.0f * qa * qk;
        if (discriminant >= 0.0f)
        {
            const double root = std::sqrt(static_cast<double>(discriminant));
            float t1 = static_cast<float>((-qb - root) / (2.0 * qa));
            float t2 = static_cast<float>((-qb + root) / (2.0 * qa));
            t1 = std::clamp(t1, 0.0f, 1.0f);
            t2 = std::clamp(t2, 0.0f, 1.0f);
            drawList->AddLine(ImVec2(a.x + t1 * d.x, a.y + t1 * d.y), ImVec2(a.x + t2 * d.x, a.y + t2 * d.y),
                              kWhite, 3.0f);
        }
    }

    prv_horizonMarkers(drawList, s);
    prv_pitchLadder(drawList, s, [&s](ImVec2 p, float radius) { return prv_insideDisc(s, p, radius); });

    // Roll arc over the top of the disc, from -60 degrees at the right to 60 at the left.
    const float arcRadius = r + 30.0f;
    auto arcPoint = [&](float degrees, float radius)
    {
        const double phi = static_cast<double>(degrees) * kPi / 180.0;
        return ImVec2(cx - radius * static_cast<float>(std::sin(phi)),
                      cy - radius * static_cast<float>(std::cos(phi)));
    };
    ImVec2 arc[51];
    for (int j = 0; j <= 50; ++j)
        arc[j] = arcPoint(-MAX_ROLL_ANGLE + 2.0f * MAX_ROLL_ANGLE * static_cast<float>(j) / 50.0f, arcRadius);
    drawList->AddPolyline(arc, 51, kRollScale, 0, 3.0f);

    for (int k = 0; k <= 6; ++k)
    {
        const float phi = -MAX_ROLL_ANGLE + 2.0f * MAX_ROLL_ANGLE * static_cast<float>(k) / 6.0f;
        const bool major = k == 0 || k == 3 || k == 6;
        const float length = major ? 15.0f : 8.0f;
        drawList->AddLine(arcPoint(phi, arcRadius), arcPoint(phi, arcRadius - length), kWhite, 2.0f);
        if (!major)
            continue;
        char label[16];
        prv_angleLabel(phi, label);
        const ImVec2 text = ImGui::CalcTextSize(label);
        const ImVec2 at = arcPoint(phi, arcRadius - 25.0f);
        drawList->AddText(ImVec2(at.x - text.x * 0.5f, at.y - text.y * 0.5f), kWhite, label);
    }

    // Roll pointer on the arc, its tip pointing outward; right of the middle for a positive roll.
    const float pointerDegrees = std::clamp(-s.roll, -MAX_ROLL_ANGLE, MAX_ROLL_ANGLE);
    const ImVec2 p = arcPoint(pointerDegrees, arcRadius);
    const float beta = static_cast<float>(static_cast<double>(pointerDegrees) * kPi / 180.0 + kPi / 2.0);
    auto corner = [&](float angle)
    { return ImVec2(p.x + 12.0f * std::cos(angle), p.y - 12.0f * std::sin(angle)); };
    drawList->AddTriangleFilled(corner(beta), corner(beta + 2.094f), corner(beta - 2.094f), kYellow);
    drawList->AddCircleFilled(p, 3.0f, kRed);

    prv_readout(drawList, s);
    prv_aircraftSymbol(drawList, s);
}

//-----------------------------------------------------------------------------
// [SECTION] Square indicator
//-----------------------------------------------------------------------------

void renderSquareArtificialHorizon(const ImVec2& center, float size)
{
    if (!prv_isPaintable(center, size))
        return;
    const Scene s = prv_scene(center, std::min(size, kMaxSize));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const float cx = s.c.x, cy = s.c.y, r = s.r;
    const ImVec2 min(cx - r, cy - r), max(cx + r, cy + r);

    drawList->AddRectFilled(min, max, kBackground, 0.0f);
    drawList->AddRect(min, max, kWhite, 0.0f, 0, 1.0f);
    // Everything of the moving scene stays inside the square.
    drawList->PushClipRect(min, max, true);

    // Sky and ground as two turned quadrilaterals twice the square's size; at steep roll and pitch
    // together a corner of the square can stay uncovered and shows the background.
    const float e = 2.0f * r;
    const ImVec2 sky[4] = {s.turn(cx - e, s.horizonY - e), s.turn(cx + e, s.horizonY - e),
                           s.turn(cx + e, s.horizonY), s.turn(cx - e, s.horizonY)};
    const ImVec2 ground[4] = {s.turn(cx - e, s.horizonY), s.turn(cx + e, s.horizonY),
                              s.turn(cx + e, s.horizonY + e), s.turn(cx - e, s.horizonY + e)};
    drawList->AddConvexPolyFilled(sky, 4, kSky);
    drawList->AddConvexPolyFilled(ground, 4, kGround);

    // Each end held to the square on its own (not a line clip); the clip rectangle does the rest.
    auto toSquare = [&](ImVec2 p)
    { return ImVec2(std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)); };
    drawList->AddLine(toSquare(s.turn(cx - r, s.horizonY)), toSquare(s.turn(cx + r, s.horizonY)), kWhite,
                      3.0f);

    prv_horizonMarkers(drawList, s);
    prv_pitchLadder(drawList, s, [&s](ImVec2 p, float half) { return prv_insideSquare(s, p, half); });
    prv_aircraftSymbol(drawList, s);
    drawList->PopClipRect();

    prv_readout(drawList, s);

    // Roll scale: a straight line 40 px above the square, ticks every 20 degrees.
    const float y0 = cy - r - 40.0f;
    auto scaleX = [&](float degrees)
    { return (cx - r) + 2.0f * r * (degrees + MAX_ROLL_ANGLE) / (2.0f * MAX_ROLL_ANGLE); };
    drawList->AddLine(ImVec2(cx - r, y0), ImVec2(cx + r, y0), kRollScale, 3.0f);
    for (int k = 0; k <= 6; ++k)
    {
        const float phi = 2.0f * MAX_ROLL_ANGLE * static_cast<float>(k) / 6.0f - MAX_ROLL_ANGLE;
        const float x = scaleX(phi);
        const bool major = k == 0 || k == 3 || k == 6;
        drawList->AddLine(ImVec2(x, y0), ImVec2(x, y0 - (major ? 20.0f : 12.0f)), kWhite, 3.0f);
        if (!major)
            continue;
        char label[16];
        prv_angleLabel(phi, label);
        const ImVec2 text = ImGui::CalcTextSize(label);
        const float top = y0 - 30.0f;
        drawList->AddRectFilled(ImVec2(x - text.x * 0.5f - 3.0f, top - 3.0f),
                                ImVec2(x + text.x * 0.5f + 3.0f, top + text.y + 3.0f), kLabelBackground,
                                0.0f);
        drawList->AddText(ImVec2(x - text.x * 0.5f, top), kWhite, label);
    }

    // Roll pointer on the scale: right of the middle for a positive roll.
    const float xp = scaleX(std::clamp(s.roll, -MAX_ROLL_ANGLE, MAX_ROLL_ANGLE));
    const ImVec2 tip(xp, y0 - 15.0f), left(xp - 9.0f, y0), right(xp + 9.0f, y0);
    drawList->AddTriangleFilled(tip, left, right, kYellow);
    drawList->AddTriangle(tip, left, right, kBlack, 2.0f);
    drawList->AddCircleFilled(ImVec2(xp, y0), 4.0f, kRed);
    drawList->AddCircle(ImVec2(xp, y0), 4.0f, kBlack, 0, 2.0f);
}

} // namespace nui
