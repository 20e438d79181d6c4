// Writes the editor's icons as path streams (juce::Path::writePathToStream) into a folder, one file per icon.
//
//     brolt2-icon-generator <folder>      (the project keeps them in resources/icons)
//
// Every icon is a filled outline with non-zero winding: solid shapes run clockwise and holes anticlockwise, so
// overlapping solids merge and holes stay open; strokes are turned into closed outlines here, never stored as
// strokes. Each icon is then scaled to its design box, so users can fit it anywhere keeping its proportions.

#include <JuceHeader.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
using juce::Path;
using juce::PathStrokeType;
using juce::Point;

// Shared by the arc, sine and die code below.
constexpr float pi = juce::MathConstants<float>::pi;

//==============================================================================
std::vector<Path> splitSubPaths (const Path& source)
{
    // Each startNewSubPath opens a new Path, and every later element goes into the newest one, so
    // the sub-paths come back in source order; Icon::transform relies on that order matching its
    // roles.
    std::vector<Path> result;
    Path::Iterator it (source);

    while (it.next())
    {
        switch (it.elementType)
        {
            case Path::Iterator::startNewSubPath:
                result.emplace_back();
                result.back().startNewSubPath (it.x1, it.y1);
                break;
            case Path::Iterator::lineTo:        result.back().lineTo (it.x1, it.y1); break;
            case Path::Iterator::quadraticTo:   result.back().quadraticTo (it.x1, it.y1, it.x2, it.y2); break;
            case Path::Iterator::cubicTo:       result.back().cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
            case Path::Iterator::closePath:     result.back().closeSubPath(); break;
            default: break;
        }
    }

    return result;
}

/** Twice the signed area of a (flattened) sub-path; positive when it runs clockwise on screen (y down). */
float signedArea (const Path& subPath)
{
    // Flattens to straight segments (identity transform, 0.01 tolerance) and sums the cross
    // products of their end points. For the unit square (0,0) → (1,0) → (1,1) → (0,1) closed, the
    // terms are 0, 1, 1, 0, giving 2: positive for a path that runs right, then down.
    juce::PathFlatteningIterator it (subPath, {}, 0.01f);
    float sum = 0.0f;

    while (it.next())
        sum += it.x1 * it.y2 - it.x2 * it.y1;

    return sum;
}

/** The same closed sub-path traced in the other direction. */
Path reversed (const Path& subPath)
{
    // Keeps each segment's end point and control points, then walks the segments backwards, each
    // now running from its end to the previous segment's end (or to the start point). For start A,
    // lineTo B, quadraticTo (C, D) the result starts at D, then quadraticTo (C, B), lineTo A,
    // close.
    struct Segment
    {
        Path::Iterator::PathElementType type;
        Point<float> c1, c2, end;
    };

    Point<float> start;
    std::vector<Segment> segments;
    Path::Iterator it (subPath);

    while (it.next())
    {
        switch (it.elementType)
        {
            case Path::Iterator::startNewSubPath: start = { it.x1, it.y1 }; break;
            case Path::Iterator::lineTo:          segments.push_back ({ it.elementType, {}, {}, { it.x1, it.y1 } }); break;
            case Path::Iterator::quadraticTo:     segments.push_back ({ it.elementType, { it.x1, it.y1 }, {}, { it.x2, it.y2 } }); break;
            case Path::Iterator::cubicTo:         segments.push_back ({ it.elementType, { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } }); break;
            case Path::Iterator::closePath:       break;
            default: break;
        }
    }

    Path result;
    // With no segments the result is only the start point.
    result.startNewSubPath (segments.empty() ? start : segments.back().end);

    for (auto i = (int) segments.size(); --i >= 0;)
    {
        const auto& s = segments[(size_t) i];
        const auto to = i > 0 ? segments[(size_t) i - 1].end : start;

        // A cubic's control points are swapped, so the curve keeps its shape when traced the other
        // way; a quadratic's single control point stays as it is.
        if (s.type == Path::Iterator::lineTo)
            result.lineTo (to);
        else if (s.type == Path::Iterator::quadraticTo)
            result.quadraticTo (s.c1, to);
        else
            result.cubicTo (s.c2, s.c1, to);
    }

    result.closeSubPath();
    return result;
}

/** An icon under construction: solid shapes and holes, each sub-path closed and oriented for non-zero filling. */
class Icon
{
public:
    // Solid sub-paths end up clockwise and holes anticlockwise, whatever direction the caller drew
    // them in.
    Icon& solid (const Path& p) { return add (p, true); }
    Icon& hole (const Path& p)  { return add (p, false); }

    Icon& stroke (const Path& centreLine, float width,
                  PathStrokeType::JointStyle joint = PathStrokeType::curved,
                  PathStrokeType::EndCapStyle cap = PathStrokeType::rounded)
    {
        Path outline;
        // The stroke becomes closed outlines (identity transform, extra accuracy 4), and every
        // sub-path of that outline is then oriented as a solid.
        PathStrokeType (width, joint, cap).createStrokedPath (outline, centreLine, {}, 4.0f);
        return solid (outline);
    }

    Icon& transform (const juce::AffineTransform& t)
    {
        // Transforms a copy, then rebuilds the icon sub-path by sub-path, because a transform
        // alone may flip orientations.
        Path copy (path);
        copy.applyTransform (t);
        path.clear();
        path.setUsingNonZeroWinding (true);

        // A mirror turns every orientation round; re-orient each sub-path by its old role.
        const auto oldRoles = std::exchange (roles, {});
        const auto subPaths = splitSubPaths (copy);
        // Pairs the i-th sub-path of the transformed copy with the i-th old role, which holds
        // while the copy splits into as many sub-paths as roles were recorded.
        for (size_t i = 0; i < oldRoles.size(); ++i)
            append (subPaths[i], oldRoles[i]);

        return *this;
    }

    /** Stretches the icon so that its bounds become (0, 0, width, height). */
    Icon& fitTo (float width, float height)
    {
        // Translates the bounds' corner to the origin, then scales each axis on its own. For
        // bounds (10, 20, 50 × 25) fitted to 100 × 50: translate by (-10, -20), then scale by 2
        // and 2.
        const auto b = path.getBounds();
        return transform (juce::AffineTransform::translation (-b.getX(), -b.getY())
                              .scaled (width / b.getWidth(), height / b.getHeight()));
    }

    const Path& getPath() const { return path; }

private:
    // Closes every sub-path first, so the signed area covers the whole outline and reversed
    // produces a closed shape.
    Icon& add (const Path& p, bool isSolid)
    {
        for (auto& sub : splitSubPaths (p))
        {
            sub.closeSubPath();
            append (sub, isSolid);
        }
        return *this;
    }

    void append (const Path& sub, bool isSolid)
    {
        // Keeps a sub-path whose direction already suits its role and reverses any other one.
        const bool clockwise = signedArea (sub) > 0.0f;
        path.addPath (clockwise == isSolid ? sub : reversed (sub));
        roles.push_back (isSolid);
    }

    Path path;
    // One entry per sub-path in path, in the same order; true marks a solid.
    std::vector<bool> roles;
};

// The first point starts the sub-path and each further one adds a line; an empty list gives an
// empty path.
Path polyline (std::initializer_list<Point<float>> points, bool closed = false)
{
    Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    if (closed)
        p.closeSubPath();
    return p;
}

Path roundedRect (float x, float y, float w, float h, float r)
{
    Path p;
    p.addRoundedRectangle (x, y, w, h, r);
    return p;
}

Path ellipse (float cx, float cy, float rx, float ry)
{
    Path p;
    // Turns a centre and radii into the bounding box that addEllipse takes.
    p.addEllipse (cx - rx, cy - ry, 2.0f * rx, 2.0f * ry);
    return p;
}

//==============================================================================
Path makerLogo()
{
    // "VELMOR" in straight strokes and one ring.
    constexpr float w = 10.0f;
    // Letters are laid out left to right, with x advancing by each letter's width plus a gap; all
    // strokes are 10 wide, with mitered joints and butt ends.
    Icon icon;
    auto x = 0.0f;

    icon.stroke (polyline ({ { x, 0 }, { x + 25, 75 }, { x + 50, 0 } }), w, PathStrokeType::mitered, PathStrokeType::butt);
    x += 62;
    icon.stroke (polyline ({ { x + 42, 0 }, { x, 0 }, { x, 75 }, { x + 42, 75 } }), w, PathStrokeType::mitered, PathStrokeType::butt);
    icon.stroke (polyline ({ { x, 37.5f }, { x + 34, 37.5f } }), w, PathStrokeType::mitered, PathStrokeType::butt);
    x += 56;
    icon.stroke (polyline ({ { x, 0 }, { x, 75 }, { x + 40, 75 } }), w, PathStrokeType::mitered, PathStrokeType::butt);
    x += 54;
    icon.stroke (polyline ({ { x, 75 }, { x, 0 }, { x + 28, 46 }, { x + 56, 0 }, { x + 56, 75 } }), w,
                 PathStrokeType::mitered, PathStrokeType::butt);
    x += 70;
    // The ring is a solid ellipse with a hole 10 smaller in each radius, so its thickness matches
    // the stroke width w.
    icon.solid (ellipse (x + 28, 37.5f, 33, 42.5f)).hole (ellipse (x + 28, 37.5f, 23, 32.5f));
    x += 70;

    // Stem, a cubic bowl from (x + 24, 0) to (x + 24, 42), then back to the stem; the diagonal leg
    // is stroked separately.
    Path r;
    r.startNewSubPath (x, 75);
    r.lineTo (x, 0);
    r.lineTo (x + 24, 0);
    r.cubicTo (x + 52, 0, x + 52, 42, x + 24, 42);
    r.lineTo (x, 42);
    icon.stroke (r, w, PathStrokeType::mitered, PathStrokeType::butt);
    icon.stroke (polyline ({ { x + 22, 42 }, { x + 46, 75 } }), w, PathStrokeType::mitered, PathStrokeType::butt);

    return icon.fitTo (360.0f, 85.0f).getPath();
}

Path randomise()
{
    // A die seen from above one corner: three faces with gaps between them and pips cut out of each face.
    const Point<float> top (274, 0), left (0, 150), right (548, 150), centre (274, 300),
                       bottomLeft (0, 425), bottomRight (548, 425), bottom (274, 575);

    Icon icon;

    // Each face is the parallelogram spanned from origin by the edges to corner1 and corner2; at
    // (u, v) maps unit-square coordinates onto it.
    const auto face = [&icon] (Point<float> origin, Point<float> corner1, Point<float> corner2,
                               std::initializer_list<Point<float>> pips)
    {
        const auto e1 = corner1 - origin;
        const auto e2 = corner2 - origin;
        const auto at = [&] (float u, float v) { return origin + e1 * u + e2 * v; };
        // Insets each face by 3.5 % of its edges on every side, which leaves the gaps between
        // neighbouring faces.
        constexpr float g = 0.035f;

        icon.solid (polyline ({ at (g, g), at (1 - g, g), at (1 - g, 1 - g), at (g, 1 - g) }, true)
                        .createPathWithRoundedCorners (22.0f));

        // The same mapping as at(), as a matrix, so a pip drawn as a circle of radius 0.11 in face
        // units lands on the face as an ellipse. On the first face: origin (0, 150), e1 = (274,
        // -150), e2 = (274, 150), so pip (0.5, 0.5) lands at (274, 150).
        const auto toFace = juce::AffineTransform (e1.x, e2.x, origin.x, e1.y, e2.y, origin.y);
        for (auto pip : pips)
        {
            auto circle = ellipse (pip.x, pip.y, 0.11f, 0.11f);
            circle.applyTransform (toFace);
            icon.hole (circle);
        }
    };

    // One, two and three pips on the three faces.
    face (left, top, centre, { { 0.5f, 0.5f } });
    face (left, centre, bottomLeft, { { 0.27f, 0.27f }, { 0.73f, 0.73f } });
    face (centre, right, bottom, { { 0.25f, 0.25f }, { 0.5f, 0.5f }, { 0.75f, 0.75f } });

    return icon.fitTo (547.46f, 574.96f).getPath();
}

Path copy()
{
    // A front sheet in outline and the visible corner of the sheet behind it.
    Icon icon;
    // An open stroke drawn along only the top and left edges of the back sheet.
    Path back;
    back.startNewSubPath (12, 190);
    back.lineTo (12, 40);
    back.quadraticTo (12, 12, 40, 12);
    back.lineTo (140, 12);
    icon.stroke (back, 22.0f);
    // The front sheet's inner rectangle is inset 22 on each side (152.55 - 108.55 = 44), so its
    // rim is as wide as the back sheet's 22-wide stroke.
    icon.solid (roundedRect (54, 54, 152.55f, 202.41f, 28)).hole (roundedRect (76, 76, 108.55f, 158.41f, 10));
    return icon.fitTo (206.55f, 256.41f).getPath();
}

Path letterA()
{
    Icon icon;
    // The letter's outline is one polygon and its counter is a triangular hole.
    icon.solid (polyline ({ { 0, 64.19f }, { 24, 0 }, { 39.65f, 0 }, { 63.65f, 64.19f }, { 50.05f, 64.19f },
                            { 44.65f, 49 }, { 19.0f, 49 }, { 13.6f, 64.19f } }, true));
    icon.hole (polyline ({ { 22.9f, 38 }, { 31.825f, 13 }, { 40.75f, 38 } }, true));
    return icon.fitTo (63.65f, 64.19f).getPath();
}

Path letterB()
{
    Icon icon;
    Path outer;
    outer.startNewSubPath (0, 0);
    outer.lineTo (24, 0);
    outer.quadraticTo (42, 0, 42, 16);
    outer.quadraticTo (42, 27, 33, 31);
    outer.quadraticTo (44.61f, 35, 44.61f, 47.5f);
    outer.quadraticTo (44.61f, 64.19f, 26, 64.19f);
    outer.lineTo (0, 64.19f);
    outer.closeSubPath();

    Path upper;
    upper.startNewSubPath (11.5f, 10);
    upper.lineTo (23, 10);
    upper.quadraticTo (31, 10, 31, 18);
    upper.quadraticTo (31, 26.5f, 23, 26.5f);
    upper.lineTo (11.5f, 26.5f);
    upper.closeSubPath();

    Path lower;
    lower.startNewSubPath (11.5f, 36.5f);
    lower.lineTo (25, 36.5f);
    lower.quadraticTo (33.5f, 36.5f, 33.5f, 45.5f);
    lower.quadraticTo (33.5f, 54.2f, 25, 54.2f);
    lower.lineTo (11.5f, 54.2f);
    lower.closeSubPath();

    // The outer shape with two counters cut out of it.
    icon.solid (outer).hole (upper).hole (lower);
    return icon.fitTo (44.61f, 64.19f).getPath();
}

// Returns an Icon rather than a Path, so redo can mirror it before fitting.
Icon undoIcon()
{
    // Three quarters of a circle turning anticlockwise, from the lower left round to the upper left, where the
    // arrowhead points on along the circle.
    const Point<float> c (185, 210);
    constexpr float radius = 150.0f, width = 46.0f;
    const auto endAngle = -0.25f * pi;

    Path arc;
    // Angles run clockwise from twelve o'clock, so going from 1.3 pi down to -0.25 pi turns
    // anticlockwise through 1.55 pi, bottom to right to top.
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, 1.3f * pi, endAngle, true);

    // The arc's point at endAngle (x = c.x + r sin θ, y = c.y - r cos θ): about (78.9, 103.9),
    // upper left of the centre.
    const Point<float> end (c.x + radius * std::sin (endAngle), c.y - radius * std::cos (endAngle));
    // The tangent pointing the way the arc travels (opposite to the derivative, because the angle
    // is decreasing); at -pi/4 it points down and to the left.
    const Point<float> dir (-std::cos (endAngle), -std::sin (endAngle));
    const Point<float> side (-dir.y, dir.x);

    Icon icon;
    icon.stroke (arc, width);
    // The arrowhead's tip sits 62 beyond the arc's end and its base 12 behind, 120 wide, so the
    // base overlaps the stroke's end.
    icon.solid (polyline ({ end + dir * 62.0f, end - dir * 12.0f + side * 60.0f, end - dir * 12.0f - side * 60.0f }, true)
                    .createPathWithRoundedCorners (6.0f));
    return icon;
}

Path undo() { return undoIcon().fitTo (370.54f, 395.97f).getPath(); }

Path redo()
{
    // Mirrors horizontally; transform re-orients each sub-path by its role, so the result stays
    // oriented for non-zero filling.
    return undoIcon().transform (juce::AffineTransform::scale (-1.0f, 1.0f)).fitTo (370.54f, 395.97f).getPath();
}

Path arrow()
{
    Icon icon;
    // A chevron pointing right, stroked with rounded joints and caps.
    icon.stroke (polyline ({ { 1.3f, 1.3f }, { 7.8f, 8.09f }, { 1.3f, 14.88f } }), 2.6f);
    return icon.fitTo (9.11f, 16.18f).getPath();
}

Path lock()
{
    Icon icon;
    icon.solid (roundedRect (0, 42, 85, 58, 9));

    // The keyhole: a round head over a slot, as one hole.
    const Point<float> c (42.5f, 63.0f);
    constexpr float r = 7.5f, halfSlot = 3.0f;
    // a is the angle at which the circle is one slot wide. The arc from pi + a to 3 pi - a starts
    // at c.x - halfSlot below the centre and runs round through the top to c.x + halfSlot, so the
    // slot's sides meet it exactly.
    const auto a = std::asin (halfSlot / r);
    Path keyhole;
    keyhole.addCentredArc (c.x, c.y, r, r, 0.0f, pi + a, 3.0f * pi - a, true);
    keyhole.lineTo (c.x + halfSlot, 86);
    keyhole.lineTo (c.x - halfSlot, 86);
    keyhole.closeSubPath();
    icon.hole (keyhole);

    Path shackle;
    shackle.startNewSubPath (20, 46);
    shackle.lineTo (20, 27);
    // Runs from nine o'clock over the top to three o'clock with radius 22.5, so its ends at x 20
    // and 65 join the two straight legs; false continues the current sub-path.
    shackle.addCentredArc (42.5f, 27, 22.5f, 22.5f, 0.0f, -0.5f * pi, 0.5f * pi, false);
    shackle.lineTo (65, 46);
    // Butt ends at y 46 sit inside the body, whose top is at 42, so the shackle merges into it.
    icon.stroke (shackle, 10.0f, PathStrokeType::curved, PathStrokeType::butt);

    return icon.fitTo (85.0f, 100.0f).getPath();
}

Path link()
{
    // Two interlocking rounded links, tilted up to the right.
    Icon icon;
    // Rotates by -0.6 radians about the origin, which both links are centred around.
    const auto tilt = juce::AffineTransform::rotation (-0.6f);

    for (auto cx : { -4.2f, 4.2f })
    {
        // Each link is a fully rounded 14 × 7.2 outline with an inner rounded hole inset 1.8;
        // centres 8.4 apart make the two overlap.
        auto outer = roundedRect (cx - 7.0f, -3.6f, 14.0f, 7.2f, 3.6f);
        auto inner = roundedRect (cx - 5.2f, -1.8f, 10.4f, 3.6f, 1.8f);
        outer.applyTransform (tilt);
        inner.applyTransform (tilt);
        icon.solid (outer).hole (inner);
    }

    return icon.fitTo (22.0f, 16.81f).getPath();
}

Path syncNote()
{
    Icon icon;
    // The head is rotated about its own centre, so it stays where the stem expects it.
    auto head = ellipse (3.2f, 13.5f, 3.2f, 2.4f);
    head.applyTransform (juce::AffineTransform::rotation (-0.35f, 3.2f, 13.5f));
    icon.solid (head);
    icon.solid (roundedRect (5.1f, 0.0f, 1.4f, 13.6f, 0.3f));
    return icon.fitTo (7.0f, 16.0f).getPath();
}

Path ramp()
{
    // Returned as a bare closed polyline, not through Icon or fitTo, so it keeps its drawing
    // coordinates and the direction its points run.
    return polyline ({ { 0, 22.362f }, { 3.5f, 22.362f }, { 28, 5.862f }, { 28, 22.362f }, { 30, 22.362f }, { 30, 2.362f } }, true);
}

Path triangle()
{
    // Like ramp, kept unfitted in its own coordinates; its y values start near 113.
    return polyline ({ { 7.5f, 113.375f }, { 0, 123.375f }, { 2.25f, 123.375f }, { 7.5f, 116.375f },
                       { 22.5f, 133.375f }, { 30, 123.375f }, { 27.75f, 123.375f }, { 22.5f, 130.375f } }, true);
}

Path square()
{
    // Also unfitted, with y values starting near 89.
    return polyline ({ { 0, 89.362f }, { 0, 99.362f }, { 2, 99.362f }, { 2, 91.362f }, { 14, 91.362f },
                       { 14, 109.362f }, { 28, 109.362f }, { 30, 109.362f }, { 30, 99.362f }, { 28, 99.362f },
                       { 28, 107.362f }, { 16, 107.362f }, { 16, 89.362f } }, true);
}

Path sine()
{
    // Centre line y = 10 - 9 sin(2 pi x / 30): one period across 30, between y 1 and 19.
    Path centre;
    constexpr int steps = 10;
    centre.startNewSubPath (0, 10);

    // One period as cubic pieces that follow the curve's slope at each end.
    for (int i = 0; i < steps; ++i)
    {
        const auto x0 = 30.0f * (float) i / steps, x1 = 30.0f * (float) (i + 1) / steps;
        const auto f = [] (float x) { return 10.0f - 9.0f * std::sin (2.0f * pi * x / 30.0f); };
        const auto d = [] (float x) { return -9.0f * 2.0f * pi / 30.0f * std::cos (2.0f * pi * x / 30.0f); };
        const auto h = (x1 - x0) / 3.0f;
        // Each piece puts its control points a third of the step along the curve's slope at each
        // end. For i = 0: h = 1, f (0) = 10, d (0) ≈ -1.885, so the first control point is (1,
        // 8.115).
        centre.cubicTo (x0 + h, f (x0) + d (x0) * h, x1 - h, f (x1) - d (x1) * h, x1, f (x1));
    }

    Icon icon;
    icon.stroke (centre, 2.0f, PathStrokeType::curved, PathStrokeType::butt);
    return icon.fitTo (30.0f, 20.0f).getPath();
}

Path randomSteps()
{
    const float levels[] = { 12, 4, 15, 9, 18, 2, 11, 6 };
    Path centre;
    // Eight levels over 30 units: each step is 3.75 wide.
    const auto step = 30.0f / (float) std::size (levels);
    centre.startNewSubPath (0, levels[0]);

    for (size_t i = 0; i < std::size (levels); ++i)
    {
        if (i > 0)
            centre.lineTo (step * (float) i, levels[i]);
        // Each level is a horizontal run over its step, joined to the previous level by a vertical
        // line.
        centre.lineTo (step * (float) (i + 1), levels[i]);
    }

    Icon icon;
    // Square caps carry the line ends half a width beyond the centre line; fitTo then stretches
    // the whole outline to 30 × 20.
    icon.stroke (centre, 2.0f, PathStrokeType::mitered, PathStrokeType::square);
    return icon.fitTo (30.0f, 20.0f).getPath();
}

// A flat run, then a curve falling to the lower right; returned as an Icon so highPass can mirror
// it.
Icon lowPassIcon()
{
    Path centre;
    centre.startNewSubPath (1, 4);
    centre.lineTo (12, 4);
    centre.cubicTo (17.5f, 4, 20.5f, 6.5f, 23.7f, 13.7f);
    Icon icon;
    icon.stroke (centre, 2.0f);
    return icon;
}

Path lowPass()  { return lowPassIcon().fitTo (24.73f, 14.75f).getPath(); }

Path highPass()
{
    return lowPassIcon().transform (juce::AffineTransform::scale (-1.0f, 1.0f)).fitTo (24.73f, 14.75f).getPath();
}

Path bandPass()
{
    Path centre;
    centre.startNewSubPath (1, 13.7f);
    // Two cubics meeting at the top of a hump at x 12.36.
    centre.cubicTo (6.5f, 13.7f, 7.5f, 2.5f, 12.36f, 2.5f);
    centre.cubicTo (17.2f, 2.5f, 18.2f, 13.7f, 23.7f, 13.7f);
    Icon icon;
    icon.stroke (centre, 2.0f);
    return icon.fitTo (24.73f, 14.75f).getPath();
}

Path comb()
{
    Icon icon;
    // Three narrow peaks on a flat base line, stroked 1.6 wide.
    icon.stroke (polyline ({ { 0.8f, 11.5f }, { 4.5f, 11.5f }, { 6.5f, 1.0f }, { 8.5f, 11.5f }, { 10.0f, 11.5f },
                             { 12.0f, 1.0f }, { 14.0f, 11.5f }, { 15.5f, 11.5f }, { 17.5f, 1.0f }, { 19.5f, 11.5f },
                             { 23.2f, 11.5f } }),
                 1.6f, PathStrokeType::curved, PathStrokeType::rounded);
    return icon.fitTo (24.0f, 12.38f).getPath();
}

//==============================================================================
struct IconFile
{
    const char* fileName;
    std::function<Path()> make;
};

// Each output file name paired with the function that draws its icon; main writes them in this
// order.
const IconFile iconFiles[] = {
    { "iconMakerLogo.path", makerLogo },     { "iconRandomise.path", randomise }, { "iconCopy.path", copy },
    { "iconLetterA.path", letterA },         { "iconLetterB.path", letterB },     { "iconUndo.path", undo },
    { "iconRedo.path", redo },               { "iconArrow.path", arrow },         { "iconLock.path", lock },
    { "iconLink.path", link },               { "iconSyncNote.path", syncNote },   { "iconRampWave.path", ramp },
    { "iconTriangleWave.path", triangle },   { "iconSquareWave.path", square },   { "iconSineWave.path", sine },
    { "iconRandomWave.path", randomSteps },  { "iconLowPass.path", lowPass },     { "iconHighPass.path", highPass },
    { "iconBandPass.path", bandPass },       { "iconComb.path", comb },
};
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument is accepted; a wrong count returns 2, and failing to create the folder
    // or write a file returns 1.
    if (argc != 2)
    {
        std::cerr << "usage: brolt2-icon-generator <output folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& icon : iconFiles)
    {
        auto path = icon.make();
        // Sets the winding rule on every path, including the three polylines that never pass
        // through Icon.
        path.setUsingNonZeroWinding (true);

        juce::MemoryOutputStream data;
        // Serialises the winding rule together with the path's elements.
        path.writePathToStream (data);

        const auto file = folder.getChildFile (icon.fileName);
        // Replaces any file already there with the same name.
        if (! file.replaceWithData (data.getData(), data.getDataSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        // Prints the bounds, so each icon's fitted design box can be checked against what was
        // intended.
        std::cout << icon.fileName << ": " << data.getDataSize() << " bytes, bounds "
                  << path.getBounds().toString() << "\n";
    }

    return 0;
}
