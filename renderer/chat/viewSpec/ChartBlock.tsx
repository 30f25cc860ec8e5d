import { useMemo } from 'react';
import { BlockFrame, Spinner } from './BlockFrame';
import {
  areaPath,
  barGeometry,
  barsPath,
  CHART_HEIGHT,
  chartSummary,
  CHART_WIDTH,
  gridValues,
  linePath,
  PIE_SIZE,
  pieSlices,
  PLOT_BASE,
  PLOT_HEIGHT,
  PLOT_LEFT,
  PLOT_RIGHT,
  pointX,
  pointY,
  seriesColor,
  shortLabel,
  toSeries,
  topValue,
  xLabelEvery,
  type ChartSeries,
} from './chartScale';
import { formatValue } from './formatValue';
import { textOf } from './record';
import type { ViewBlock } from './types';
import { useBlockList } from './useBlockList';
import styles from './viewSpec.module.css';

// Beyond these counts dots and value labels would only pile up into a smear.
const MAX_DOTS = 120;
const MAX_BAR_LABELS = 40;

type ChartKind = 'bar' | 'line' | 'area' | 'pie' | 'donut';

function chartKind(block: ViewBlock): ChartKind {
  const kind = block.chart ?? block.chartType;
  return kind === 'line' || kind === 'area' || kind === 'pie' || kind === 'donut' ? kind : 'bar';
}

function Legend({ series }: { series: ChartSeries[] }) {
  if (series.length < 2) return null;
  return (
    <div className={styles.legend}>
      {series.map((s, i) => (
        <span key={i}>
          <span className={styles.swatch} style={{ background: seriesColor(i) }} />
          {s.name || `계열 ${i + 1}`}
        </span>
      ))}
    </div>
  );
}

function XYChart({ series, kind, label }: { series: ChartSeries[]; kind: 'bar' | 'line' | 'area'; label: string }) {
  const top = topValue(series);
  const count = series[0].points.length;
  const every = xLabelEvery(count);
  const bars = kind === 'bar' ? barGeometry(count, series.length) : null;
  return (
    <svg
      className={styles.chart}
      viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
      role="img"
      aria-label={label}
      data-chart={kind}
    >
      {gridValues(top).map((value, i) => {
        const y = PLOT_BASE - (i / 2) * PLOT_HEIGHT;
        return (
          <g key={i}>
            <line x1={PLOT_LEFT} x2={PLOT_RIGHT} y1={y} y2={y} stroke="rgb(var(--line))" />
            <text x={PLOT_LEFT - 6} y={y + 4} textAnchor="end" fontSize="10" fill="rgb(var(--ink-3))">
              {formatValue(value, 'number')}
            </text>
          </g>
        );
      })}
      {series[0].points.map((p, i) =>
        i % every === 0 ? (
          <text
            key={i}
            x={bars ? PLOT_LEFT + bars.slot * (i + 0.5) : pointX(i, count)}
            y={PLOT_BASE + 16}
            textAnchor="middle"
            fontSize="10"
            fill="rgb(var(--ink-3))"
          >
            {shortLabel(p.x)}
          </text>
        ) : null,
      )}
      {series.map((s, si) => {
        const color = seriesColor(si);
        if (bars) {
          return (
            <g key={si}>
              <path d={barsPath(s.points, top, bars, si)} fill={color} data-series={si} />
              {series.length === 1 &&
                s.points.length <= MAX_BAR_LABELS &&
                s.points.map((p, i) => (
                  <text
                    key={i}
                    x={bars.left(i, si) + bars.width / 2}
                    y={pointY(p.y, top) - 4}
                    textAnchor="middle"
                    fontSize="10"
                    fill="rgb(var(--ink-2))"
                  >
                    {formatValue(p.y, 'number')}
                  </text>
                ))}
            </g>
          );
        }
        const n = s.points.length;
        return (
          <g key={si}>
            {kind === 'area' && <path d={areaPath(s.points, top)} fill={color} fillOpacity={0.14} />}
            <path d={linePath(s.points, top)} fill="none" stroke={color} strokeWidth={2.5} data-series={si} />
            {n <= MAX_DOTS &&
              s.points.map((p, i) => <circle key={i} cx={pointX(i, n)} cy={pointY(p.y, top)} r={3} fill={color} />)}
          </g>
        );
      })}
    </svg>
  );
}

function PieChart({ series, donut, label }: { series: ChartSeries; donut: boolean; label: string }) {
  const slices = pieSlices(series.points, donut);
  return (
    <div className={styles.pie}>
      <svg
        width={PIE_SIZE}
        height={PIE_SIZE}
        viewBox={`0 0 ${PIE_SIZE} ${PIE_SIZE}`}
        role="img"
        aria-label={label}
        data-chart="pie"
      >
        {slices.map((slice, i) => (slice.path ? <path key={i} d={slice.path} fill={slice.color} /> : null))}
      </svg>
      <div className={styles.legend} style={{ flexDirection: 'column', gap: 4 }}>
        {slices.map((slice, i) => (
          <span key={i}>
            <span className={styles.swatch} style={{ background: slice.color }} />
            {slice.x} {formatValue(slice.y, 'number')}
          </span>
        ))}
      </div>
    </div>
  );
}

export function ChartBlock({ block }: { block: ViewBlock }) {
  const { list, loading, error, stale } = useBlockList(block);
  const title = textOf(block.title);
  const series = useMemo(() => toSeries(list, title), [list, title]);
  const kind = chartKind(block);
  const label = useMemo(() => chartSummary(series, title, (n) => formatValue(n, 'number')), [series, title]);
  let body;
  if (loading) body = <Spinner />;
  else if (error) body = <p className={styles.error}>{error}</p>;
  else if (series.length === 0 || series[0].points.length === 0)
    body = <p className={styles.muted}>표시할 데이터가 없어요.</p>;
  else if (kind === 'pie' || kind === 'donut')
    body = <PieChart series={series[0]} donut={kind === 'donut'} label={label} />;
  else
    body = (
      <>
        <XYChart series={series} kind={kind} label={label} />
        <Legend series={series} />
      </>
    );
  return (
    <BlockFrame title={block.title} stale={stale}>
      {body}
    </BlockFrame>
  );
}
