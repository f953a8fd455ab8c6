// One quad covering the viewport exactly (a four-vertex strip) at depth
// g_Draw.depth, carrying the draw's index and its source rect to the pixel
// shader: each corner gets its own edges, exactly, and the rasterizer
// interpolates between them, as a blit's texture coordinates.
struct DrawConstants
{
    uint drawIndex;
    float depth;
    float2 sourceTopLeft;
    float2 sourceBottomRight;
};
[[vk::push_constant]] ConstantBuffer<DrawConstants> g_Draw;
struct VertexOutput
{
    float4 position : SV_Position;
    nointerpolation uint drawIndex : TEXCOORD0;
    noperspective float2 source : TEXCOORD1;
};
VertexOutput main(uint vertexId : SV_VertexID)
{
    VertexOutput output;
    float2 corner = float2(float(vertexId & 1u), float(vertexId >> 1));
    output.position = float4(corner * 2.0 - 1.0, g_Draw.depth, 1.0);
    output.drawIndex = g_Draw.drawIndex;
    output.source = float2(corner.x != 0.0 ? g_Draw.sourceBottomRight.x : g_Draw.sourceTopLeft.x,
                           corner.y != 0.0 ? g_Draw.sourceBottomRight.y : g_Draw.sourceTopLeft.y);
    return output;
}
