// One quad covering the viewport exactly (a four-vertex strip), carrying
// the draw's index to the pixel shader.
struct DrawConstants
{
    uint drawIndex;
};
[[vk::push_constant]] ConstantBuffer<DrawConstants> g_Draw;
struct VertexOutput
{
    float4 position : SV_Position;
    nointerpolation uint drawIndex : TEXCOORD0;
};
VertexOutput main(uint vertexId : SV_VertexID)
{
    VertexOutput output;
    float2 corner = float2(float(vertexId & 1u), float(vertexId >> 1));
    output.position = float4(corner * 2.0 - 1.0, 0.0, 1.0);
    output.drawIndex = g_Draw.drawIndex;
    return output;
}
