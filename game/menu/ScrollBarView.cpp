#include "game/menu/ScrollBarView.h"

ScrollBarView::~ScrollBarView() {}
bool ScrollBarView::init() { return false; }
bool ScrollBarView::init(ht::ScrollView*, BarType barType) {
    _barType = barType;
    return ht::LayerColor::initWithColor(ht::Color4B(0, 0, 0, 0));
}
void ScrollBarView::refresh() {}
void ScrollBarView::setBarScale() {}
void ScrollBarView::setBarPosition(float) {}
void ScrollBarView::fadeOut(float) {}
bool ScrollBarView::isVertical() const { return _barType <= kBarTypeVerticalOutside; }
