#pragma once
#include "engine/gui/container.hpp"

namespace engine {

// Places children in rows of `columns` cells, left to right and top to bottom. A column is as
// wide as its widest child, a row as tall as its tallest; "hseparation" and "vseparation"
// pixels lie between them. Columns and rows with an expanding child share the spare room.
class GridContainer : public Container {
    VCLASS(GridContainer, Container)
public:
    GridContainer();
    static void bind(ClassBuilder<GridContainer>& b);

    int get_columns() const { return columns_; }
    void set_columns(int n);

    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    void measure(std::vector<double>& widths, std::vector<double>& heights) const;
    int columns_ = 1;
};

}  // namespace engine
