#define ZEMRA_RECOMP
// Pixel shader of the tone-mapping pass, as written by the shader emitter:
// the dither is keyed to the guest pixel grid, so its pattern keeps its
// place whatever the scene resolution.

#define texture emitterTexture
#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy

[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;
uint g_SpecConstants();

cbuffer EmitterPixelConstants : register(b0, space0)
{
    float2 g_PixelPosScale;
    uint g_SceneDescriptorIndex;
    uint g_BloomDescriptorIndex;
    float g_Exposure;
    float g_BloomStrength;
    float4 g_TextureScales[16];
};

Texture2D<float4> g_SceneTexture : register(t0, space0);
Texture2D<float4> g_BloomTexture : register(t1, space0);
SamplerState g_LinearSampler : register(s0, space0);

uint2 getTexture2DDimensions(Texture2D<float4> texture)
{
    uint width, height;
    texture.GetDimensions(width, height);
    return uint2(width, height);
}

float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}

float4 main(float4 iPos : SV_Position) : SV_Target0
{
    float2 sceneUV = iPos.xy * g_PixelPosScale / getGuestTexture2DDimensions(g_SceneDescriptorIndex, g_SceneTexture);
    float2 bloomUV = iPos.xy * g_PixelPosScale / getGuestTexture2DDimensions(g_BloomDescriptorIndex, g_BloomTexture);
    float3 hdr = g_SceneTexture.SampleLevel(g_LinearSampler, sceneUV, 0.0).rgb;
    hdr += g_BloomTexture.SampleLevel(g_LinearSampler, bloomUV, 0.0).rgb * g_BloomStrength;
    float3 color = 1.0 - exp(-hdr * g_Exposure);
    if ((g_SpecConstants() & 1u) != 0u)
    {
        uint2 cell = uint2(iPos.xy * g_PixelPosScale) & 3u;
        color += (float((cell.x ^ cell.y) * 4u + cell.y) / 16.0 - 0.5) / 255.0;
    }
    return float4(color, 1.0);
}
