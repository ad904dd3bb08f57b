// Gradient-shaded area items: the area between two series, like ImPlot::PlotShadedG, but with an opacity of
// its own at every vertex of the fill.
//
//   PlotShadedGradient           opacity follows each point's value within the value range of both series
//                                ("global"): positive values grow more opaque toward the top of the range,
//                                negative ones toward the bottom; fill at 0.3 of the item's fill opacity and
//                                a brightened outline along series 1.
//   PlotShadedGradientLocal      each segment fades from full colour along its upper edge to transparent
//                                along its lower edge (reversed where series 1 is negative); same fill
//                                factor and outline.
//   PlotShadedGradientLocalPure  the local fade at the item's full fill colour, without outline.
//
// Called between BeginPlot and EndPlot like any item: they take part in the legend, colouring (a pushed
// ImPlotCol_Fill recolours them) and fitting. flags are item flags (ImPlotItemFlags_NoLegend, _NoFit).
// The getters are called several times per point per frame and must return the same point for the same index.
#pragma once

#include "implot.h"

namespace ImPlot
{

IMPLOT_API void PlotShadedGradient(const char* label_id, ImPlotGetter getter1, void* data1,
                                   ImPlotGetter getter2, void* data2, int count, int flags = 0);
IMPLOT_API void PlotShadedGradientLocal(const char* label_id, ImPlotGetter getter1, void* data1,
                                        ImPlotGetter getter2, void* data2, int count, int flags = 0);
IMPLOT_API void PlotShadedGradientLocalPure(const char* label_id, ImPlotGetter getter1, void* data1,
                                            ImPlotGetter getter2, void* data2, int count, int flags = 0);

} // namespace ImPlot
